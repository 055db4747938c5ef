// Open type values (ANY, ANY DEFINED BY, the type fields of information object classes).
package com.vyr.asn1;

public class OpenType extends AbstractOpenType {
    public OpenType() {
    }

    public OpenType(byte[] encoded) {
        super(encoded);
    }

    public OpenType(AbstractData decoded) {
        super(decoded);
    }

    /** The value and its encoding by the coder. */
    public OpenType(AbstractData decoded, Coder coder) throws EncodeFailedException, EncodeNotSupportedException {
        super(decoded, coder);
    }
}
