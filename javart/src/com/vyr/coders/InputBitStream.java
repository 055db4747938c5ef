// Bits read most significant first from octets (the PER and OER decoders). A stream may end
// before the last bit of its octets (a BIT STRING that holds an encoding).
package com.vyr.coders;

public class InputBitStream {
    private final byte[] mBytes;
    private final long mLimit; // in bits
    private long mPosition;    // in bits

    public InputBitStream(byte[] bytes) {
        if (bytes == null) throw new IllegalArgumentException("no octets to read");
        mBytes = bytes;
        mLimit = bytes.length * 8L;
    }

    /** The first `bits` bits of the octets. */
    public InputBitStream(byte[] bytes, long bits) {
        if (bytes == null) throw new IllegalArgumentException("no octets to read");
        if (bits < 0 || bits > bytes.length * 8L)
            throw new IllegalArgumentException(bits + " bits do not fit in " + bytes.length + " octets");
        mBytes = bytes;
        mLimit = bits;
    }

    public boolean readBit() throws DecoderException {
        if (mPosition >= mLimit) throw new DecoderException("the input ends at bit " + mPosition);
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

    /** One octet (0-255), at whatever bit position the stream is. */
    public int read() throws DecoderException {
        return (int) readBits(8);
    }

    /** `count` octets, at whatever bit position the stream is. The array grows with what is
     *  really read, so a count taken from bad input allocates no more than the input holds. */
    public byte[] readOctets(int count) throws DecoderException {
        if (count < 0) throw new DecoderException("a negative count of octets: " + count);
        java.io.ByteArrayOutputStream octets = new java.io.ByteArrayOutputStream(Math.min(count, 1 << 16));
        for (int i = 0; i < count; ++i)
            octets.write(read());
        return octets.toByteArray();
    }

    /** Skips to the next octet boundary. */
    public void align() {
        mPosition = Math.min((mPosition + 7) / 8 * 8, Math.max(mLimit, mPosition));
    }

    /** Skips the bits up to the next octet boundary. */
    public void skipPaddingBits() {
        align();
    }

    public long position() {
        return mPosition;
    }

    /** The number of bits read so far. */
    public int bitsRead() {
        return (int) Math.min(position(), Integer.MAX_VALUE);
    }

    /** The bits not read yet (a nested stream answers for what it can see). */
    public long bitsLeft() {
        return mLimit - mPosition;
    }

    /** Ends the reading. */
    public void close() {
    }
}
