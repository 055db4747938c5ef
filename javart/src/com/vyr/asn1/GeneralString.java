// GeneralString values, held as Java text.
package com.vyr.asn1;

public class GeneralString extends AbstractString {
    /** The type object of this built-in type: the value of a type field that names it. */
    public static final ASN1Type _type = new ASN1Type("com.vyr.asn1", "GeneralString");

    public GeneralString() {
    }

    public GeneralString(String value) {
        super(value);
    }

    public GeneralString(char[] value) {
        super(new String(value));
    }
}
