// The coder of the CXER encoding rule. It codes the values whose classes jalvern -toed
// wrote CXER coder methods for (see GeneratedCoding); other values are not supported.
package com.vyr.asn1;

import java.io.InputStream;
import java.io.OutputStream;

public class CXERCoder extends Coder {
    public CXERCoder(ASN1Project project) {
        super(project);
    }

    @Override
    public String getRuleName() {
        return "CXER";
    }

    /** Encodes the value as a canonical XER document, the PDU element included (see XERCoder). */
    @Override
    public void encode(AbstractData value, OutputStream sink)
            throws EncodeFailedException, EncodeNotSupportedException {
        XERCoder.encodeDocument(this, true, value, sink);
    }

    @Override
    public AbstractData decode(InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        return XERCoder.decodeDocument(this, true, source, prototype);
    }
}
