// The tracing twin of com.vyr.coders.per.PerUTF8: the same operations, and each also with a last
// boolean that, when true, hands the coder a trace record of the value coded.
package com.vyr.coders.per.debug;

import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PerCoder;

public final class PerUTF8 {
    private PerUTF8() {
    }

    public static int encode2(PerCoder coder, String value, OutputBitStream sink) throws EncoderException {
        return com.vyr.coders.per.PerUTF8.encode2(coder, value, sink);
    }

    public static int encode2(PerCoder coder, String value, OutputBitStream sink, boolean debug) throws EncoderException {
        int written = com.vyr.coders.per.PerUTF8.encode2(coder, value, sink);
        if (debug) coder.trace(new PerTraceContents(value, written));
        return written;
    }

    public static int encode4(PerCoder coder, int[] value, OutputBitStream sink) throws EncoderException {
        return com.vyr.coders.per.PerUTF8.encode4(coder, value, sink);
    }

    public static int encode4(PerCoder coder, int[] value, OutputBitStream sink, boolean debug) throws EncoderException {
        int written = com.vyr.coders.per.PerUTF8.encode4(coder, value, sink);
        if (debug) coder.trace(new PerTraceContents(value, written));
        return written;
    }

    public static String decode2(PerCoder coder, InputBitStream source) throws DecoderException {
        return com.vyr.coders.per.PerUTF8.decode2(coder, source);
    }

    public static String decode2(PerCoder coder, InputBitStream source, boolean debug) throws DecoderException {
        String result = com.vyr.coders.per.PerUTF8.decode2(coder, source);
        if (debug) coder.trace(new PerTraceContents(result));
        return result;
    }

    public static int[] decode4(PerCoder coder, InputBitStream source) throws DecoderException {
        return com.vyr.coders.per.PerUTF8.decode4(coder, source);
    }

    public static int[] decode4(PerCoder coder, InputBitStream source, boolean debug) throws DecoderException {
        int[] result = com.vyr.coders.per.PerUTF8.decode4(coder, source);
        if (debug) coder.trace(new PerTraceContents(result));
        return result;
    }
}
