// The tracing twin of com.vyr.coders.per.PerBitstring: the same operations, and each also with a last
// boolean that, when true, hands the coder a trace record of the value coded.
package com.vyr.coders.per.debug;

import com.vyr.asn1.BitString;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PerCoder;

public final class PerBitstring {
    private PerBitstring() {
    }

    public static int encode(PerCoder coder, byte[] value, int size, int bits, long lb, long ub, OutputBitStream sink) throws EncoderException {
        return com.vyr.coders.per.PerBitstring.encode(coder, value, size, bits, lb, ub, sink);
    }

    public static int encode(PerCoder coder, byte[] value, int size, int bits, long lb, long ub, OutputBitStream sink, boolean debug) throws EncoderException {
        int written = com.vyr.coders.per.PerBitstring.encode(coder, value, size, bits, lb, ub, sink);
        if (debug) coder.trace(new PerTraceContents(value, written));
        return written;
    }

    public static int encode(PerCoder coder, byte[] value, int size, int bits, OutputBitStream sink) throws EncoderException {
        return com.vyr.coders.per.PerBitstring.encode(coder, value, size, bits, sink);
    }

    public static int encode(PerCoder coder, byte[] value, int size, int bits, OutputBitStream sink, boolean debug) throws EncoderException {
        int written = com.vyr.coders.per.PerBitstring.encode(coder, value, size, bits, sink);
        if (debug) coder.trace(new PerTraceContents(value, written));
        return written;
    }

    public static BitString decodeBits(PerCoder coder, InputBitStream source, long lb, long ub) throws DecoderException {
        return com.vyr.coders.per.PerBitstring.decodeBits(coder, source, lb, ub);
    }

    public static BitString decodeBits(PerCoder coder, InputBitStream source, long lb, long ub, boolean debug) throws DecoderException {
        BitString result = com.vyr.coders.per.PerBitstring.decodeBits(coder, source, lb, ub);
        if (debug) coder.trace(new PerTraceContents(result));
        return result;
    }

    public static void decode(PerCoder coder, InputBitStream source, long lb, long ub, BitString value) throws DecoderException {
        com.vyr.coders.per.PerBitstring.decode(coder, source, lb, ub, value);
    }

    public static void decode(PerCoder coder, InputBitStream source, long lb, long ub, BitString value, boolean debug) throws DecoderException {
        com.vyr.coders.per.PerBitstring.decode(coder, source, lb, ub, value);
        if (debug) coder.trace(new PerTraceContents(value));
    }

    public static void decode(PerCoder coder, InputBitStream source, long lb, BitString value) throws DecoderException {
        com.vyr.coders.per.PerBitstring.decode(coder, source, lb, value);
    }

    public static void decode(PerCoder coder, InputBitStream source, long lb, BitString value, boolean debug) throws DecoderException {
        com.vyr.coders.per.PerBitstring.decode(coder, source, lb, value);
        if (debug) coder.trace(new PerTraceContents(value));
    }
}
