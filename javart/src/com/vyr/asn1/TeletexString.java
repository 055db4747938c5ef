// TeletexString (T61String) values, held as Java text.
package com.vyr.asn1;

public class TeletexString extends AbstractString {
    public TeletexString() {
    }

    public TeletexString(String value) {
        super(value);
    }

    public TeletexString(char[] value) {
        super(new String(value));
    }
}
