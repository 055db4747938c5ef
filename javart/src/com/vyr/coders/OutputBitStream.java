// Bits written most significant first into growing octets (the PER and OER encoders).
package com.vyr.coders;

import java.io.ByteArrayOutputStream;

public class OutputBitStream {
    private final ByteArrayOutputStream mBytes = new ByteArrayOutputStream();
    private int mCurrent;
    private int mUsed; // bits of mCurrent in use

    public OutputBitStream() {
    }

    public void writeBit(boolean bit) {
        mCurrent = (mCurrent << 1) | (bit ? 1 : 0);
        if (++mUsed == 8) {
            mBytes.write(mCurrent);
            mCurrent = 0;
            mUsed = 0;
        }
    }

    /** The low `count` bits of the value, most significant first (count 0-64). */
    public void writeBits(long value, int count) {
        if (count < 0 || count > 64) throw new IllegalArgumentException("cannot write " + count + " bits");
        for (int i = count - 1; i >= 0; --i)
            writeBit(((value >>> i) & 1) != 0);
    }

    /** Zero bits up to the next octet boundary. */
    public void align() {
        while (mUsed != 0)
            writeBit(false);
    }

    public long bitCount() {
        return mBytes.size() * 8L + mUsed;
    }

    /** The octets written, the last one padded with zero bits. */
    public byte[] toByteArray() {
        byte[] whole = mBytes.toByteArray();
        if (mUsed == 0) return whole;
        byte[] padded = java.util.Arrays.copyOf(whole, whole.length + 1);
        padded[whole.length] = (byte) (mCurrent << (8 - mUsed));
        return padded;
    }
}
