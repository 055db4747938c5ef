// TeletexString (T61String) values, held as Java text.
package com.vyr.asn1;

public class TeletexString extends AbstractString {
    /** The type object of this built-in type: the value of a type field that names it. */
    public static final ASN1Type _type = new ASN1Type("com.vyr.asn1", "TeletexString");

    public TeletexString() {
    }

    public TeletexString(String value) {
        super(value);
    }

    public TeletexString(char[] value) {
        super(new String(value));
    }
}
