// The coder of the PERUnaligned encoding rule. It codes the values whose classes jalvern -toed
// wrote PER coder methods for (see GeneratedCoding); other values are not supported.
package com.vyr.asn1;

import java.io.InputStream;
import java.io.OutputStream;

public class PERUnalignedCoder extends Coder {
    public PERUnalignedCoder(ASN1Project project) {
        super(project);
    }

    @Override
    public String getRuleName() {
        return "PERUnaligned";
    }

    @Override
    public void encode(AbstractData value, OutputStream sink)
            throws EncodeFailedException, EncodeNotSupportedException {
        PERCoding.encode(this, false, value, sink);
    }

    @Override
    public AbstractData decode(InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        return PERCoding.decode(this, false, source, prototype);
    }
}
