// Bits read most significant first from octets (the PER and OER decoders).
package com.vyr.coders;

public class InputBitStream {
    private final byte[] mBytes;
    private long mPosition; // in bits

    public InputBitStream(byte[] bytes) {
        if (bytes == null) throw new IllegalArgumentException("no octets to read");
        mBytes = bytes;
    }

    public boolean readBit() throws DecoderException {
        if (mPosition >= mBytes.length * 8L) throw new DecoderException("the input ends at bit " + mPosition);
        int octet = mBytes[(int) (mPosition / 8)] & 0xFF;
        boolean bit = ((octet >> (7 - (int) (mPosition % 8))) & 1) != 0;
        ++mPosition;
        return bit;
    }

    /** `count` bits (0-64) as an unsigned number. */
    public long readBits(int count) throws DecoderException {
        if (count < 0 || count > 64) throw new IllegalArgumentException("cannot read " + count + " bits");
        long value = 0;
        for (int i = 0; i < count; ++i)
            value = (value << 1) | (readBit() ? 1 : 0);
        return value;
    }

    /** Skips to the next octet boundary. */
    public void align() {
        mPosition = (mPosition + 7) / 8 * 8;
    }

    public long position() {
        return mPosition;
    }
}
