// UTCTime and GeneralizedTime under OER (X.696 clause 27): their characters after a length
// determinant, as the character string types without a fixed size.
package com.vyr.coders.oer;

import com.vyr.asn1.AbstractString;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;

public final class OerUTCGenTime {
    private OerUTCGenTime() {
    }

    public static int encode(OerCoder coder, AbstractString value, OutputBitStream sink) throws EncoderException {
        return coder.encodeChars(value.stringValue(), -1, sink);
    }

    public static void decodeUTCTime(OerCoder coder, InputBitStream source, AbstractString value) throws DecoderException {
        set(value, coder.decodeChars(source, -1));
    }

    public static void decodeGeneralizedTime(OerCoder coder, InputBitStream source, AbstractString value)
            throws DecoderException {
        set(value, coder.decodeChars(source, -1));
    }

    private static void set(AbstractString value, String text) throws DecoderException {
        try {
            value.setValue(text);
        } catch (IllegalArgumentException e) {
            throw new DecoderException(e.getMessage(), e);
        }
    }
}
