// VisibleString (ISO646String) values: the printing characters 32-126.
package com.vyr.asn1;

public class VisibleString extends AbstractString {
    public VisibleString() {
    }

    public VisibleString(String value) {
        super(value);
    }

    public VisibleString(char[] value) {
        super(new String(value));
    }

    @Override
    protected boolean allowed(int c) {
        return c >= 0x20 && c <= 0x7E;
    }
}
