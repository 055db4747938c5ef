// IA5String values: the characters 0-127.
package com.vyr.asn1;

public class IA5String extends AbstractString {
    /** The type object of this built-in type: the value of a type field that names it. */
    public static final ASN1Type _type = new ASN1Type("com.vyr.asn1", "IA5String");

    public IA5String() {
    }

    public IA5String(String value) {
        super(value);
    }

    public IA5String(char[] value) {
        super(new String(value));
    }

    @Override
    protected boolean allowed(int c) {
        return c <= 0x7F;
    }
}
