// The PER encoder and decoder of UniversalString values held as arrays of code points
// (X.691 30), by the rules of PerKMCString.
package com.vyr.coders.per;

import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.metadata.PAInfo;

public final class PerKMCString4 {
    private PerKMCString4() {
    }

    public static int encode(PerCoder coder, int[] value, long lb, long ub, PAInfo alphabet, OutputBitStream sink)
            throws EncoderException {
        if (value == null) throw new EncoderException("no string to encode");
        return PerAlphabet.encode(coder, value, lb, ub, alphabet, sink);
    }

    public static int encode(PerCoder coder, int[] value, PAInfo alphabet, OutputBitStream sink) throws EncoderException {
        return encode(coder, value, 0, -1, alphabet, sink);
    }

    public static int[] decode(PerCoder coder, InputBitStream source, long lb, long ub, PAInfo alphabet) throws DecoderException {
        return PerAlphabet.decode(coder, source, lb, ub, alphabet, 0x7FFFFFFF);
    }

    public static int[] decode(PerCoder coder, InputBitStream source, long lb, PAInfo alphabet) throws DecoderException {
        return decode(coder, source, lb, -1, alphabet);
    }

    /** The text of decoded code points, as the string classes hold it; a code point that no
     *  Java string can hold (above U+10FFFF) is an encoding this decoder refuses. */
    public static String text(int[] codePoints) throws DecoderException {
        for (int c : codePoints)
            if (!Character.isValidCodePoint(c))
                throw new DecoderException("the character " + Integer.toUnsignedString(c, 16) + " lies beyond U+10FFFF");
        return new String(codePoints, 0, codePoints.length);
    }

    /** The forms that take the alphabet as its class constant declares it. */
    public static int[] decode(PerCoder coder, InputBitStream source, long lb, long ub, com.vyr.metadata.EPAInfo alphabet)
            throws DecoderException {
        return decode(coder, source, lb, ub, PerKMCString.readable(alphabet));
    }

    public static int[] decode(PerCoder coder, InputBitStream source, long lb, com.vyr.metadata.EPAInfo alphabet)
            throws DecoderException {
        return decode(coder, source, lb, -1, PerKMCString.readable(alphabet));
    }

    public static int encode(PerCoder coder, int[] value, long lb, long ub, com.vyr.metadata.EPAInfo alphabet,
                             OutputBitStream sink) throws EncoderException {
        return encode(coder, value, lb, ub, PerKMCString.permitted(alphabet), sink);
    }

    public static int encode(PerCoder coder, int[] value, com.vyr.metadata.EPAInfo alphabet, OutputBitStream sink)
            throws EncoderException {
        return encode(coder, value, PerKMCString.permitted(alphabet), sink);
    }
}
