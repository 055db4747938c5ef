// BMPString values: 16-bit characters.
package com.vyr.asn1;

public class BMPString extends AbstractString16 {
    /** The type object of this built-in type: the value of a type field that names it. */
    public static final ASN1Type _type = new ASN1Type("com.vyr.asn1", "BMPString");

    public BMPString() {
    }

    public BMPString(String value) {
        super(value);
    }

    public BMPString(char[] value) {
        super(new String(value));
    }
}
