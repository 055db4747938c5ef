// TIME values held as their text under OER when their property settings select none of the
// structured time encodings: the ISO 8601 characters after a length determinant (X.696 treats
// such a value as a character string).
package com.vyr.coders.oer;

import com.vyr.asn1.AbstractString;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;

public final class OerISO8601String {
    private OerISO8601String() {
    }

    public static int encode(OerCoder coder, AbstractString value, OutputBitStream sink) throws EncoderException {
        return coder.encodeChars(value.stringValue(), -1, sink);
    }

    public static void decode(OerCoder coder, InputBitStream source, AbstractString value) throws DecoderException {
        String text = coder.decodeChars(source, -1);
        try {
            value.setValue(text);
        } catch (IllegalArgumentException e) {
            throw new DecoderException(e.getMessage(), e);
        }
    }
}
