// The tracing twin of com.vyr.coders.per.PerOctets: the same operations, and each also with a last
// boolean that, when true, hands the coder a trace record of the value coded.
package com.vyr.coders.per.debug;

import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PerCoder;

public final class PerOctets {
    private PerOctets() {
    }

    public static int encode(PerCoder coder, byte[] value, long lb, long ub, OutputBitStream sink) throws EncoderException {
        return com.vyr.coders.per.PerOctets.encode(coder, value, lb, ub, sink);
    }

    public static int encode(PerCoder coder, byte[] value, long lb, long ub, OutputBitStream sink, boolean debug) throws EncoderException {
        int written = com.vyr.coders.per.PerOctets.encode(coder, value, lb, ub, sink);
        if (debug) coder.trace(new PerTraceContents(value, written));
        return written;
    }

    public static int encode(PerCoder coder, byte[] value, OutputBitStream sink) throws EncoderException {
        return com.vyr.coders.per.PerOctets.encode(coder, value, sink);
    }

    public static int encode(PerCoder coder, byte[] value, OutputBitStream sink, boolean debug) throws EncoderException {
        int written = com.vyr.coders.per.PerOctets.encode(coder, value, sink);
        if (debug) coder.trace(new PerTraceContents(value, written));
        return written;
    }

    public static byte[] decode(PerCoder coder, InputBitStream source, long lb, long ub) throws DecoderException {
        return com.vyr.coders.per.PerOctets.decode(coder, source, lb, ub);
    }

    public static byte[] decode(PerCoder coder, InputBitStream source, long lb, long ub, boolean debug) throws DecoderException {
        byte[] result = com.vyr.coders.per.PerOctets.decode(coder, source, lb, ub);
        if (debug) coder.trace(new PerTraceContents(result));
        return result;
    }

    public static byte[] decode(PerCoder coder, InputBitStream source, long lb) throws DecoderException {
        return com.vyr.coders.per.PerOctets.decode(coder, source, lb);
    }

    public static byte[] decode(PerCoder coder, InputBitStream source, long lb, boolean debug) throws DecoderException {
        byte[] result = com.vyr.coders.per.PerOctets.decode(coder, source, lb);
        if (debug) coder.trace(new PerTraceContents(result));
        return result;
    }

    public static void skip(PerCoder coder, InputBitStream source) throws DecoderException {
        com.vyr.coders.per.PerOctets.skip(coder, source);
    }

    public static void skip(PerCoder coder, InputBitStream source, boolean debug) throws DecoderException {
        int before = source.bitsRead();
        com.vyr.coders.per.PerOctets.skip(coder, source);
        if (debug) coder.trace(new PerTraceContents("skipped", source.bitsRead() - before));
    }
}
