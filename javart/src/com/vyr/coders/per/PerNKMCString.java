// The PER encoder and decoder of character strings that are not known-multiplier (X.691 30.6):
// the octets of the string (one per character) after a general length determinant.
package com.vyr.coders.per;

import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import java.nio.charset.StandardCharsets;

public final class PerNKMCString {
    private PerNKMCString() {
    }

    public static int encode(PerCoder coder, String value, OutputBitStream sink) throws EncoderException {
        if (value == null) throw new EncoderException("no string to encode");
        byte[] octets = new byte[value.length()];
        for (int i = 0; i < octets.length; ++i) {
            char c = value.charAt(i);
            if (c > 0xFF) throw new EncoderException(String.format(java.util.Locale.ROOT, "the character U+%04X does not fit one octet", (int) c));
            octets[i] = (byte) c;
        }
        return coder.encodeOctetsFragmented(octets, sink);
    }

    public static String decode(PerCoder coder, InputBitStream source) throws DecoderException {
        return new String(coder.decodeOctetsFragmented(source), StandardCharsets.ISO_8859_1);
    }
}
