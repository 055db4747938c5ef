// PrintableString values: letters, digits, space and ' ( ) + , - . / : = ?
package com.vyr.asn1;

public class PrintableString extends AbstractString {
    /** The type object of this built-in type: the value of a type field that names it. */
    public static final ASN1Type _type = new ASN1Type("com.vyr.asn1", "PrintableString");

    public PrintableString() {
    }

    public PrintableString(String value) {
        super(value);
    }

    public PrintableString(char[] value) {
        super(new String(value));
    }

    @Override
    protected boolean allowed(int c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || " '()+,-./:=?".indexOf(c) >= 0;
    }
}
