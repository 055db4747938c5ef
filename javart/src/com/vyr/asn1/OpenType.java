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
}
