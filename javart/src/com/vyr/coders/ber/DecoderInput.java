// The input of the BER decoder methods: octets read front to back.
package com.vyr.coders.ber;

import com.vyr.coders.DecoderException;

public abstract class DecoderInput {
    protected DecoderInput() {
    }

    /** The next octet (0-255); the end of the input is a DecoderException. */
    public abstract int readByte() throws DecoderException;

    /** The number of octets read so far. */
    public abstract int position();
}
