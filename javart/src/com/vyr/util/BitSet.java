// A fixed set of bits that generated decoders keep of the components they have read:
// bit i is the i-th bit of mValue, eight a byte, the first in the byte's highest bit, so
// that a decoder can combine the bytes with a mask of the same layout.
package com.vyr.util;

public final class BitSet {
    /** The bits; public for the generated comparisons with a mask. */
    public final byte[] mValue;
    private final int mSize;

    /** A set of `size` bits, all clear (at least one byte). */
    public BitSet(int size) {
        if (size < 0) throw new IllegalArgumentException("a bit set of " + size + " bits");
        mSize = size;
        mValue = new byte[Math.max(1, (size + 7) / 8)];
    }

    public int size() {
        return mSize;
    }

    public boolean get(int index) {
        check(index);
        return (mValue[index >> 3] & (0x80 >> (index & 7))) != 0;
    }

    public void set(int index) {
        check(index);
        mValue[index >> 3] |= (byte) (0x80 >> (index & 7));
    }

    public void clear(int index) {
        check(index);
        mValue[index >> 3] &= (byte) ~(0x80 >> (index & 7));
    }

    /** The number of set bits. */
    public int cardinality() {
        int n = 0;
        for (byte b : mValue)
            n += Integer.bitCount(b & 0xFF);
        return n;
    }

    private void check(int index) {
        if (index < 0 || index >= mSize) throw new IndexOutOfBoundsException("bit " + index + " of " + mSize);
    }
}
