// INTEGER values of a type whose range is non-negative and needs the unsigned 64-bit
// range: the long holds the value's bits.
package com.vyr.asn1;

public class UNSIGNED extends INTEGER {
    public UNSIGNED() {
    }

    public UNSIGNED(long bits) {
        super(bits);
    }

    /** The decimal text of the unsigned value that the bits hold. */
    public static String toString(long bits) {
        return Long.toUnsignedString(bits);
    }

    /** Compares two values as unsigned 64-bit numbers: below 0, 0 or above 0. */
    public static int unsigned_cmp(long a, long b) {
        return Long.compareUnsigned(a, b);
    }

    @Override
    public String toString() {
        return Long.toUnsignedString(mValue);
    }
}
