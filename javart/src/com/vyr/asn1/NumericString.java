// NumericString values: digits and space.
package com.vyr.asn1;

public class NumericString extends AbstractString {
    /** The type object of this built-in type: the value of a type field that names it. */
    public static final ASN1Type _type = new ASN1Type("com.vyr.asn1", "NumericString");

    public NumericString() {
    }

    public NumericString(String value) {
        super(value);
    }

    public NumericString(char[] value) {
        super(new String(value));
    }

    @Override
    protected boolean allowed(int c) {
        return (c >= '0' && c <= '9') || c == ' ';
    }
}
