// PrintableString values: letters, digits, space and ' ( ) + , - . / : = ?
package com.vyr.asn1;

public class PrintableString extends AbstractString {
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
