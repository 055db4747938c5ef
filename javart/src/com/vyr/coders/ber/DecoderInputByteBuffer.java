// Decoder input over an array of octets.
package com.vyr.coders.ber;

import com.vyr.coders.DecoderException;

public class DecoderInputByteBuffer extends DecoderInput {
    private final byte[] mBytes;
    private int mPosition;

    public DecoderInputByteBuffer(byte[] bytes) {
        if (bytes == null) throw new IllegalArgumentException("no octets to read");
        mBytes = bytes;
    }

    @Override
    public int readByte() throws DecoderException {
        if (mPosition >= mBytes.length) throw new DecoderException("the input ends after " + mPosition + " octets");
        return mBytes[mPosition++] & 0xFF;
    }

    @Override
    public int position() {
        return mPosition;
    }
}
