// The tracing twin of com.vyr.coders.per.PerKMCString4: the same operations, and each also with a last
// boolean that, when true, hands the coder a trace record of the value coded.
package com.vyr.coders.per.debug;

import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PerCoder;
import com.vyr.metadata.PAInfo;

public final class PerKMCString4 {
    private PerKMCString4() {
    }

    public static int encode(PerCoder coder, int[] value, long lb, long ub, PAInfo alphabet, OutputBitStream sink) throws EncoderException {
        return com.vyr.coders.per.PerKMCString4.encode(coder, value, lb, ub, alphabet, sink);
    }

    public static int encode(PerCoder coder, int[] value, long lb, long ub, PAInfo alphabet, OutputBitStream sink, boolean debug) throws EncoderException {
        int written = com.vyr.coders.per.PerKMCString4.encode(coder, value, lb, ub, alphabet, sink);
        if (debug) coder.trace(new PerTraceContents(value, written));
        return written;
    }

    public static int encode(PerCoder coder, int[] value, PAInfo alphabet, OutputBitStream sink) throws EncoderException {
        return com.vyr.coders.per.PerKMCString4.encode(coder, value, alphabet, sink);
    }

    public static int encode(PerCoder coder, int[] value, PAInfo alphabet, OutputBitStream sink, boolean debug) throws EncoderException {
        int written = com.vyr.coders.per.PerKMCString4.encode(coder, value, alphabet, sink);
        if (debug) coder.trace(new PerTraceContents(value, written));
        return written;
    }

    public static int[] decode(PerCoder coder, InputBitStream source, long lb, long ub, PAInfo alphabet) throws DecoderException {
        return com.vyr.coders.per.PerKMCString4.decode(coder, source, lb, ub, alphabet);
    }

    public static int[] decode(PerCoder coder, InputBitStream source, long lb, long ub, PAInfo alphabet, boolean debug) throws DecoderException {
        int[] result = com.vyr.coders.per.PerKMCString4.decode(coder, source, lb, ub, alphabet);
        if (debug) coder.trace(new PerTraceContents(result));
        return result;
    }

    public static int[] decode(PerCoder coder, InputBitStream source, long lb, PAInfo alphabet) throws DecoderException {
        return com.vyr.coders.per.PerKMCString4.decode(coder, source, lb, alphabet);
    }

    public static int[] decode(PerCoder coder, InputBitStream source, long lb, PAInfo alphabet, boolean debug) throws DecoderException {
        int[] result = com.vyr.coders.per.PerKMCString4.decode(coder, source, lb, alphabet);
        if (debug) coder.trace(new PerTraceContents(result));
        return result;
    }

    public static int[] decode(PerCoder coder, InputBitStream source, long lb, long ub, com.vyr.metadata.EPAInfo alphabet)
            throws DecoderException {
        return com.vyr.coders.per.PerKMCString4.decode(coder, source, lb, ub, alphabet);
    }

    public static int[] decode(PerCoder coder, InputBitStream source, long lb, long ub, com.vyr.metadata.EPAInfo alphabet,
                                boolean debug) throws DecoderException {
        return decode(coder, source, lb, ub, com.vyr.coders.per.PerKMCString.readable(alphabet), debug);
    }

    public static int[] decode(PerCoder coder, InputBitStream source, long lb, com.vyr.metadata.EPAInfo alphabet)
            throws DecoderException {
        return com.vyr.coders.per.PerKMCString4.decode(coder, source, lb, alphabet);
    }

    public static int[] decode(PerCoder coder, InputBitStream source, long lb, com.vyr.metadata.EPAInfo alphabet,
                                boolean debug) throws DecoderException {
        return decode(coder, source, lb, com.vyr.coders.per.PerKMCString.readable(alphabet), debug);
    }

    /** The forms that take the alphabet as its class constant declares it. */
    public static int encode(PerCoder coder, int[] value, long lb, long ub, com.vyr.metadata.EPAInfo alphabet,
                             OutputBitStream sink) throws EncoderException {
        return com.vyr.coders.per.PerKMCString4.encode(coder, value, lb, ub, alphabet, sink);
    }

    public static int encode(PerCoder coder, int[] value, long lb, long ub, com.vyr.metadata.EPAInfo alphabet,
                             OutputBitStream sink, boolean debug) throws EncoderException {
        return encode(coder, value, lb, ub, com.vyr.coders.per.PerKMCString.permitted(alphabet), sink, debug);
    }

    public static int encode(PerCoder coder, int[] value, com.vyr.metadata.EPAInfo alphabet, OutputBitStream sink)
            throws EncoderException {
        return com.vyr.coders.per.PerKMCString4.encode(coder, value, alphabet, sink);
    }

    public static int encode(PerCoder coder, int[] value, com.vyr.metadata.EPAInfo alphabet, OutputBitStream sink,
                             boolean debug) throws EncoderException {
        return encode(coder, value, com.vyr.coders.per.PerKMCString.permitted(alphabet), sink, debug);
    }

    public static String text(int[] codePoints) throws DecoderException {
        return com.vyr.coders.per.PerKMCString4.text(codePoints);
    }

    public static String text(int[] codePoints, boolean debug) throws DecoderException {
        return com.vyr.coders.per.PerKMCString4.text(codePoints);
    }
}
