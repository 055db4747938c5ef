// The coder of the OER encoding rule. It codes the values whose classes jalvern -toed
// wrote OER coder methods for (see GeneratedCoding); other values are not supported.
package com.vyr.asn1;

import java.io.InputStream;
import java.io.OutputStream;

public class OERCoder extends Coder {
    public OERCoder(ASN1Project project) {
        super(project);
    }

    @Override
    public String getRuleName() {
        return "OER";
    }

    @Override
    public void encode(AbstractData value, OutputStream sink)
            throws EncodeFailedException, EncodeNotSupportedException {
        OERCoding.encode(this, false, value, sink);
    }

    @Override
    public AbstractData decode(InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        return OERCoding.decode(this, false, source, prototype);
    }
}
