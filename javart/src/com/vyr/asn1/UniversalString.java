// UniversalString values: 32-bit characters.
package com.vyr.asn1;

public class UniversalString extends AbstractString32 {
    /** The type object of this built-in type: the value of a type field that names it. */
    public static final ASN1Type _type = new ASN1Type("com.vyr.asn1", "UniversalString");

    public UniversalString() {
    }

    public UniversalString(String value) {
        super(value);
    }

    public UniversalString(char[] value) {
        super(new String(value));
    }

    /** The characters as code points. */
    public UniversalString(int[] value) {
        super(new String(value, 0, value.length));
    }
}
