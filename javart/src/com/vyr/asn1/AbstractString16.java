// The base class of string types whose characters are 16-bit (the Basic Multilingual Plane).
package com.vyr.asn1;

public abstract class AbstractString16 extends AbstractString {
    protected AbstractString16() {
    }

    protected AbstractString16(String value) {
        super(value);
    }

    @Override
    protected boolean allowed(int c) {
        return c <= 0xFFFF;
    }
}
