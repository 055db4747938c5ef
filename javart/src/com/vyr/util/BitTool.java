// Bit helpers of the generated coder methods.
package com.vyr.util;

import com.vyr.asn1.BitString;
import com.vyr.metadata.Bounds;

public final class BitTool {
    private BitTool() {
    }

    /** The number of bits up to and including the last 1 bit of the octets (0 when none is set). */
    public static int lastBit(byte[] bits, int size) {
        if (bits == null) return 0;
        int limit = Math.min(size, bits.length * 8);
        for (int i = limit - 1; i >= 0; --i)
            if ((bits[i >> 3] & (0x80 >> (i & 7))) != 0) return i + 1;
        return 0;
    }

    /** The length of a BIT STRING without its trailing 0 bits (X.690 11.2.2). */
    public static int truncateTrailingZeroes(BitString value) {
        return value != null ? lastBit(value.byteArrayValue(), value.getSize()) : 0;
    }

    /**
     * The length in bits that a BIT STRING with named bits is coded with: its trailing 0
     * bits are left out, and 0 bits are added back up to the lower bound of the size
     * constraint where the bounds give one (X.691 16.10, X.690 11.2.2).
     */
    public static int computeMinimalLength(BitString value, Bounds bounds) {
        int length = truncateTrailingZeroes(value);
        if (bounds != null && bounds.hasLowerBound() && length < bounds.lowerBound)
            length = (int) Math.min(Integer.MAX_VALUE, bounds.lowerBound);
        return length;
    }

    /** The same for the bits given as octets and their number of significant bits. */
    public static int computeMinimalLength(byte[] bits, int size, Bounds bounds) {
        int length = lastBit(bits, size);
        if (bounds != null && bounds.hasLowerBound() && length < bounds.lowerBound)
            length = (int) Math.min(Integer.MAX_VALUE, bounds.lowerBound);
        return length;
    }
}
