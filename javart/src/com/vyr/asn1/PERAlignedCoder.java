// The coder of the PERAligned encoding rule. It codes the values whose classes jalvern -toed
// wrote PER coder methods for (see GeneratedCoding); other values are not supported.
package com.vyr.asn1;

import java.io.InputStream;
import java.io.OutputStream;

public class PERAlignedCoder extends Coder {
    public PERAlignedCoder(ASN1Project project) {
        super(project);
    }

    @Override
    public String getRuleName() {
        return "PERAligned";
    }

    @Override
    public void encode(AbstractData value, OutputStream sink)
            throws EncodeFailedException, EncodeNotSupportedException {
        PERCoding.encode(this, true, value, sink);
    }

    @Override
    public AbstractData decode(InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        return PERCoding.decode(this, true, source, prototype);
    }
}
