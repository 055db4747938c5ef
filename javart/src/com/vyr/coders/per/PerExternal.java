// The PER encoder and decoder of EXTERNAL values (X.691 29).
package com.vyr.coders.per;

import com.vyr.asn1.External;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;

public final class PerExternal {
    private PerExternal() {
    }

    public static int encode(PerCoder coder, External value, OutputBitStream sink) throws EncoderException {
        // PENDING: EXTERNAL under PER: the value class does not yet give its encoding parts to the coders
        throw new EncoderException("PER encoding of EXTERNAL values is not available yet");
    }

    public static void decode(PerCoder coder, InputBitStream source, External value) throws DecoderException {
        // PENDING: EXTERNAL under PER: the value class does not yet take its encoding parts from the coders
        throw new DecoderException("PER decoding of EXTERNAL values is not available yet");
    }
}
