// NumericString values: digits and space.
package com.vyr.asn1;

public class NumericString extends AbstractString {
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
