// A stream that is written back to front: each value's contents are written first, then its
// length and identifier octets in front of them, so that every length is known when it is
// written. Every write returns the number of octets it added, which the generated encoders
// add up level by level.
package com.vyr.coders.ber;

public abstract class VYRRevOutputStream {
    private byte[] mBuffer = new byte[64];
    private int mStart = mBuffer.length; // the first octet written so far

    protected VYRRevOutputStream() {
    }

    /** Puts one octet in front of what is written. */
    public void writeByte(int octet) {
        if (mStart == 0) grow(1);
        mBuffer[--mStart] = (byte) octet;
    }

    /** Puts one octet in front of what is written; returns 1. */
    public int write(int octet) {
        writeByte(octet);
        return 1;
    }

    /** Puts octets in front of what is written, in their order; returns their number. */
    public int write(byte[] octets) {
        return write(octets, 0, octets.length);
    }

    /** Puts count octets of the array from offset on in front of what is written; returns count. */
    public int write(byte[] octets, int offset, int count) {
        if (offset < 0 || count < 0 || offset > octets.length - count)
            throw new IndexOutOfBoundsException("octets " + offset + ".." + (offset + count) + " of " + octets.length);
        if (mStart < count) grow(count);
        mStart -= count;
        System.arraycopy(octets, offset, mBuffer, mStart, count);
        return count;
    }

    /** Puts octets in front of what is written, in their order. */
    public void writeBytes(byte[] octets) {
        write(octets);
    }

    /**
     * Puts the length octets of a length (short form below 128, else the long form with the
     * fewest octets) in front of what is written; returns their number.
     */
    public int encodeLength(int length) {
        if (length < 0) throw new IllegalArgumentException("a length cannot be negative: " + length);
        if (length < 0x80) return write(length);
        int count = 0;
        for (int rest = length; rest != 0; rest >>>= 8) {
            writeByte(rest & 0xFF);
            ++count;
        }
        writeByte(0x80 | count);
        return count + 1;
    }

    /**
     * Puts identifier octets in front of what is written: `identifier` is the octets read as one
     * big-endian number (0x02, 0xBF1F, 0xBF8148 ...); returns their number.
     */
    public int encodeTag(int identifier) {
        int count = 0;
        int rest = identifier;
        do {
            writeByte(rest & 0xFF);
            ++count;
            rest >>>= 8;
        } while (rest != 0);
        return count;
    }

    /**
     * Puts the length of `length` contents octets and then the identifier in front of them;
     * returns the new total of the value (contents, length and identifier octets).
     */
    public int encodeLengthTag(int length, int identifier) {
        int header = encodeLength(length);
        header += encodeTag(identifier);
        return length + header;
    }

    /**
     * Two levels at once: the inner identifier with the length of the contents, then the outer
     * identifier with the length of the inner value; returns the new total.
     */
    public int encodeLengthTag2(int length, int innerIdentifier, int outerIdentifier) {
        return encodeLengthTag(encodeLengthTag(length, innerIdentifier), outerIdentifier);
    }

    /** The number of octets written. */
    public int size() {
        return mBuffer.length - mStart;
    }

    /** The octets written, first to last. */
    public byte[] toByteArray() {
        return java.util.Arrays.copyOfRange(mBuffer, mStart, mBuffer.length);
    }

    /** The octets written, first to last (the name that aside outputs are read back by). */
    public byte[] saveAsByteArray() {
        return toByteArray();
    }

    /** Forgets what is written. */
    public void reset() {
        mStart = mBuffer.length;
    }

    private void grow(int needed) {
        int used = size();
        long wanted = Math.max((long) mBuffer.length * 2, (long) used + needed);
        if (wanted > Integer.MAX_VALUE - 8) throw new OutOfMemoryError("an encoding cannot exceed 2 GB");
        byte[] larger = new byte[(int) wanted];
        System.arraycopy(mBuffer, mStart, larger, larger.length - used, used);
        mBuffer = larger;
        mStart = larger.length - used;
    }
}
