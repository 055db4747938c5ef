// The PER encoder and decoder of EMBEDDED PDV and CHARACTER STRING values (X.691 26, 40).
package com.vyr.coders.per;

import com.vyr.asn1.AbstractData;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;

public final class PerEmbeddedPDV {
    private PerEmbeddedPDV() {
    }

    public static int encodeEPDV(PerCoder coder, AbstractData value, boolean fixed, OutputBitStream sink) throws EncoderException {
        // PENDING: EMBEDDED PDV under PER: the value classes do not yet give their identification to the coders
        throw new EncoderException("PER encoding of EMBEDDED PDV values is not available yet");
    }

    public static int encodeUCS(PerCoder coder, AbstractData value, boolean fixed, OutputBitStream sink) throws EncoderException {
        // PENDING: CHARACTER STRING under PER: the value classes do not yet give their identification to the coders
        throw new EncoderException("PER encoding of CHARACTER STRING values is not available yet");
    }

    public static AbstractData decodeEPDV(PerCoder coder, InputBitStream source, Object identification, AbstractData value)
            throws DecoderException {
        // PENDING: EMBEDDED PDV under PER: the value classes do not yet take their identification from the coders
        throw new DecoderException("PER decoding of EMBEDDED PDV values is not available yet");
    }

    public static AbstractData decodeUCS(PerCoder coder, InputBitStream source, Object identification, AbstractData value)
            throws DecoderException {
        // PENDING: CHARACTER STRING under PER: the value classes do not yet take their identification from the coders
        throw new DecoderException("PER decoding of CHARACTER STRING values is not available yet");
    }
}
