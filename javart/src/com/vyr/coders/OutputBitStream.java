// Bits written most significant first into growing octets (the PER and OER encoders).
package com.vyr.coders;

import java.io.ByteArrayOutputStream;

public class OutputBitStream {
    private final ByteArrayOutputStream mBytes = new ByteArrayOutputStream();
    private int mCurrent;
    private int mUsed; // bits of mCurrent in use
    private boolean mClosed;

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

    /** One octet (the low eight bits of the value), at whatever bit position the stream is. */
    public void write(int octet) {
        writeBits(octet & 0xFF, 8);
    }

    /** The octets, at whatever bit position the stream is. */
    public void writeOctets(byte[] octets, int offset, int count) {
        if (mUsed == 0) {
            mBytes.write(octets, offset, count);
            return;
        }
        for (int i = 0; i < count; ++i)
            write(octets[offset + i]);
    }

    /** Zero bits up to the next octet boundary. */
    public void align() {
        while (mUsed != 0)
            writeBit(false);
    }

    /** Zero bits up to the next octet boundary; returns how many were written (0-7). */
    public int writePaddingBits() {
        int padding = mUsed == 0 ? 0 : 8 - mUsed;
        align();
        return padding;
    }

    public long bitCount() {
        return mBytes.size() * 8L + mUsed;
    }

    /** The number of bits written so far (an encoding is far below 2^31 bits). */
    public int bitsWritten() {
        long count = bitCount();
        if (count > Integer.MAX_VALUE) throw new IllegalStateException("an encoding of more than 2^31 bits");
        return (int) count;
    }

    /** The octets written, the last one padded with zero bits. */
    public byte[] toByteArray() {
        byte[] whole = mBytes.toByteArray();
        if (mUsed == 0) return whole;
        byte[] padded = java.util.Arrays.copyOf(whole, whole.length + 1);
        padded[whole.length] = (byte) (mCurrent << (8 - mUsed));
        return padded;
    }

    /** The octets written (as toByteArray); the stream may be closed already. */
    public byte[] saveAsByteArray() {
        return toByteArray();
    }

    /** Ends the writing: what was written stays readable through saveAsByteArray. */
    public void close() {
        mClosed = true;
    }

    public boolean isClosed() {
        return mClosed;
    }
}
