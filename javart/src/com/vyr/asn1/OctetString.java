// OCTET STRING values.
package com.vyr.asn1;

public class OctetString extends AbstractBinary {
    /** The type object of this built-in type: the value of a type field that names it. */
    public static final ASN1Type _type = new ASN1Type("com.vyr.asn1", "OctetString");

    public OctetString() {
    }

    public OctetString(byte[] value) {
        super(value);
    }

    public int getSize() {
        return mValue.length;
    }
}
