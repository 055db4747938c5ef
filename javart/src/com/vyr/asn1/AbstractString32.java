// The base class of string types whose characters are 32-bit (any code point).
package com.vyr.asn1;

public abstract class AbstractString32 extends AbstractString {
    protected AbstractString32() {
    }

    protected AbstractString32(String value) {
        super(value);
    }

    /** The characters as code points. */
    public int[] intArrayValue() {
        return mValue.codePoints().toArray();
    }
}
