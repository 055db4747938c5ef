// Decoder input over an array of octets whose end can be narrowed and widened again: the
// walk of the type descriptors narrows it to the contents of each definite-length value, so
// that a component whose length runs past the end of its enclosing value is refused by
// decodeTagLength like one that runs past the end of the input.
package com.vyr.coders.walk;

import com.vyr.coders.ber.DecoderInput;

import com.vyr.coders.DecoderException;

final class WindowInput extends DecoderInput {
    private final byte[] mBytes;
    private int mPosition;
    private int mEnd;

    WindowInput(byte[] bytes) {
        mBytes = bytes;
        mEnd = bytes.length;
    }

    /** The end of the window (the position after its last octet). */
    int end() {
        return mEnd;
    }

    /** Makes the window end at `end`, which must lie inside the present window. */
    void setEnd(int end) {
        mEnd = end;
    }

    @Override
    public int readByte() throws DecoderException {
        if (mPosition >= mEnd) {
            if (mEnd < mBytes.length)
                throw new DecoderException(com.vyr.util.ExceptionDescriptor._inconsis_len, null,
                        "a value runs past the end of the value that holds it (position " + mPosition + ")");
            throw new DecoderException("the input ends after " + mPosition + " octets");
        }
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
