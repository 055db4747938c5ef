// VisibleString (ISO646String) values: the printing characters 32-126.
package com.vyr.asn1;

public class VisibleString extends AbstractString {
    /** The type object of this built-in type: the value of a type field that names it. */
    public static final ASN1Type _type = new ASN1Type("com.vyr.asn1", "VisibleString");

    public VisibleString() {
    }

    public VisibleString(String value) {
        super(value);
    }

    public VisibleString(char[] value) {
        super(new String(value));
    }

    @Override
    protected boolean allowed(int c) {
        return c >= 0x20 && c <= 0x7E;
    }
}
