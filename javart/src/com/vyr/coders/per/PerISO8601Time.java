// The PER encoder and decoder of DATE, TIME-OF-DAY, DATE-TIME and DURATION values (X.691 32).
package com.vyr.coders.per;

import com.vyr.asn1.AbstractData;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;

public final class PerISO8601Time {
    private PerISO8601Time() {
    }

    public static int encode(PerCoder coder, AbstractData value, int kind, Object settings, OutputBitStream sink) throws EncoderException {
        // PENDING: DATE, TIME-OF-DAY, DATE-TIME and DURATION under PER: their structured encodings
        throw new EncoderException("PER encoding of this time type is not available yet");
    }

    public static void decode(PerCoder coder, InputBitStream source, AbstractData value, int kind, Object settings) throws DecoderException {
        // PENDING: DATE, TIME-OF-DAY, DATE-TIME and DURATION under PER: their structured decodings
        throw new DecoderException("PER decoding of this time type is not available yet");
    }
}
