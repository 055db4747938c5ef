// The coder of the COER encoding rule. It codes the values whose classes jalvern -toed
// wrote OER coder methods for (see GeneratedCoding); other values are not supported.
package com.vyr.asn1;

import java.io.InputStream;
import java.io.OutputStream;

public class COERCoder extends Coder {
    public COERCoder(ASN1Project project) {
        super(project);
    }

    @Override
    public String getRuleName() {
        return "COER";
    }

    @Override
    public void encode(AbstractData value, OutputStream sink)
            throws EncodeFailedException, EncodeNotSupportedException {
        OERCoding.encode(this, true, value, sink);
    }

    @Override
    public AbstractData decode(InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        return OERCoding.decode(this, true, source, prototype);
    }
}
