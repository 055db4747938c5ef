// The PER encoder and decoder of BMPString values held as String (X.691 30), as PerKMCString:
// each character as its index in the effective permitted alphabet, or as its own code when the
// largest permitted code fits the bits per character; ALIGNED rounds the bits per character up
// to 1, 2, 4, 8, 16 or 32. A fixed size of at most 16 bits is never padded, nor are the
// characters after a length when ub times the bits per character is below 16.
package com.vyr.coders.per;

import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.metadata.PAInfo;

public final class PerKMCString2 {
    private PerKMCString2() {
    }

    public static int encode(PerCoder coder, String value, long lb, long ub, PAInfo alphabet, OutputBitStream sink)
            throws EncoderException {
        if (value == null) throw new EncoderException("no string to encode");
        return PerAlphabet.encode(coder, PerAlphabet.units(value), lb, ub, alphabet, sink);
    }

    public static int encode(PerCoder coder, String value, PAInfo alphabet, OutputBitStream sink) throws EncoderException {
        return encode(coder, value, 0, -1, alphabet, sink);
    }

    public static String decode(PerCoder coder, InputBitStream source, long lb, long ub, PAInfo alphabet) throws DecoderException {
        return PerAlphabet.text(PerAlphabet.decode(coder, source, lb, ub, alphabet, 0xFFFF));
    }

    /** With a lower size bound only (-1: none). */
    public static String decode(PerCoder coder, InputBitStream source, long lb, PAInfo alphabet) throws DecoderException {
        return decode(coder, source, lb, -1, alphabet);
    }

    /** The forms that take the alphabet as its class constant declares it. */
    public static String decode(PerCoder coder, InputBitStream source, long lb, long ub, com.vyr.metadata.EPAInfo alphabet)
            throws DecoderException {
        return decode(coder, source, lb, ub, PerKMCString.readable(alphabet));
    }

    public static String decode(PerCoder coder, InputBitStream source, long lb, com.vyr.metadata.EPAInfo alphabet)
            throws DecoderException {
        return decode(coder, source, lb, -1, PerKMCString.readable(alphabet));
    }

    public static int encode(PerCoder coder, String value, long lb, long ub, com.vyr.metadata.EPAInfo alphabet,
                             OutputBitStream sink) throws EncoderException {
        return encode(coder, value, lb, ub, PerKMCString.permitted(alphabet), sink);
    }

    public static int encode(PerCoder coder, String value, com.vyr.metadata.EPAInfo alphabet, OutputBitStream sink)
            throws EncoderException {
        return encode(coder, value, PerKMCString.permitted(alphabet), sink);
    }
}
