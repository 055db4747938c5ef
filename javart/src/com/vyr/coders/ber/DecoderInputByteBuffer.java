// Decoder input over an array of octets (or a part of one).
package com.vyr.coders.ber;

import com.vyr.coders.DecoderException;

public class DecoderInputByteBuffer extends DecoderInput {
    private final byte[] mBytes;
    private final int mEnd;
    private int mPosition;

    public DecoderInputByteBuffer(byte[] bytes) {
        this(bytes, 0, bytes == null ? 0 : bytes.length);
    }

    /** The count octets of the array from offset on. */
    public DecoderInputByteBuffer(byte[] bytes, int offset, int count) {
        if (bytes == null) throw new IllegalArgumentException("no octets to read");
        if (offset < 0 || count < 0 || offset > bytes.length - count)
            throw new IllegalArgumentException("octets " + offset + ".." + (offset + count) + " of " + bytes.length);
        mBytes = bytes;
        mPosition = offset;
        mEnd = offset + count;
    }

    @Override
    public int readByte() throws DecoderException {
        if (mPosition >= mEnd) throw new DecoderException("the input ends after " + mPosition + " octets");
        return mBytes[mPosition++] & 0xFF;
    }

    @Override
    public int position() {
        return mPosition;
    }

    @Override
    protected int remaining() {
        return mEnd - mPosition;
    }

    @Override
    public byte[] readOctets(int count) throws DecoderException {
        if (count < 0 || count > mEnd - mPosition)
            throw new DecoderException("the input ends " + (mEnd - mPosition) + " octets after position " + mPosition
                    + ", inside a value of " + count + " octets");
        byte[] octets = java.util.Arrays.copyOfRange(mBytes, mPosition, mPosition + count);
        mPosition += count;
        return octets;
    }
}
