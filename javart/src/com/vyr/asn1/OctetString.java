// OCTET STRING values.
package com.vyr.asn1;

public class OctetString extends AbstractBinary {
    public OctetString() {
    }

    public OctetString(byte[] value) {
        super(value);
    }

    public int getSize() {
        return mValue.length;
    }
}
