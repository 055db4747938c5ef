// The PER encoder and decoder of TIME values of the TIME class (X.691 32).
package com.vyr.coders.per;

import com.vyr.asn1.AbstractData;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;

public final class PerISO8601String {
    private PerISO8601String() {
    }

    public static int encode(PerCoder coder, AbstractData value, Object settings, OutputBitStream sink) throws EncoderException {
        // PENDING: TIME under PER: the structured time encodings of the time settings
        throw new EncoderException("PER encoding of TIME values is not available yet");
    }

    /** The ISO 8601 text of the value read. */
    public static String decode(PerCoder coder, InputBitStream source, Object settings) throws DecoderException {
        // PENDING: TIME under PER: the structured time encodings of the time settings
        throw new DecoderException("PER decoding of TIME values is not available yet");
    }
}
