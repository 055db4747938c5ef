// The PER encoder and decoder of UTF8String values (and the identifiers in IRI form) held as
// String (UTF-16) or as arrays of code points: the UTF-8 octets after a general length
// determinant (X.691 30.6). Ill-formed text is refused both ways.
package com.vyr.coders.per;

import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import java.nio.ByteBuffer;
import java.nio.CharBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;

public final class PerUTF8 {
    private PerUTF8() {
    }

    public static int encode2(PerCoder coder, String value, OutputBitStream sink) throws EncoderException {
        if (value == null) throw new EncoderException("no string to encode");
        try {
            ByteBuffer bytes = StandardCharsets.UTF_8.newEncoder().onMalformedInput(CodingErrorAction.REPORT)
                    .onUnmappableCharacter(CodingErrorAction.REPORT).encode(CharBuffer.wrap(value));
            byte[] octets = new byte[bytes.remaining()];
            bytes.get(octets);
            return coder.encodeOctetsFragmented(octets, sink);
        } catch (CharacterCodingException e) {
            throw new EncoderException("the string is not well-formed UTF-16 text", e);
        }
    }

    public static int encode4(PerCoder coder, int[] value, OutputBitStream sink) throws EncoderException {
        if (value == null) throw new EncoderException("no string to encode");
        StringBuilder text = new StringBuilder(value.length);
        for (int c : value) {
            if (c < 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
                throw new EncoderException(String.format(java.util.Locale.ROOT, "the code point U+%04X has no UTF-8 form", c));
            text.appendCodePoint(c);
        }
        return encode2(coder, text.toString(), sink);
    }

    public static String decode2(PerCoder coder, InputBitStream source) throws DecoderException {
        byte[] octets = coder.decodeOctetsFragmented(source);
        try {
            return StandardCharsets.UTF_8.newDecoder().onMalformedInput(CodingErrorAction.REPORT)
                    .onUnmappableCharacter(CodingErrorAction.REPORT).decode(ByteBuffer.wrap(octets)).toString();
        } catch (CharacterCodingException e) {
            throw new DecoderException("the octets are not well-formed UTF-8", e);
        }
    }

    public static int[] decode4(PerCoder coder, InputBitStream source) throws DecoderException {
        return decode2(coder, source).codePoints().toArray();
    }
}
