// INTEGER values of a type whose range is non-negative and needs the unsigned 64-bit
// range: the long holds the value's bits.
package com.vyr.asn1;

public class UNSIGNED extends INTEGER {
    public UNSIGNED() {
    }

    public UNSIGNED(long bits) {
        super(bits);
    }

    @Override
    public String toString() {
        return Long.toUnsignedString(mValue);
    }
}
