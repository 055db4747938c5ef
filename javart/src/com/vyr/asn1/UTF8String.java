// UTF8String values held as 8-bit text.
package com.vyr.asn1;

public class UTF8String extends AbstractString {
    /** The type object of this built-in type: the value of a type field that names it. */
    public static final ASN1Type _type = new ASN1Type("com.vyr.asn1", "UTF8String");

    public UTF8String() {
    }

    public UTF8String(String value) {
        super(value);
    }

    public UTF8String(char[] value) {
        super(new String(value));
    }
}
