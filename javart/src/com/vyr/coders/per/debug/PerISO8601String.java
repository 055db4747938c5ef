// The tracing twin of com.vyr.coders.per.PerISO8601String: the same operations, and each also with a last
// boolean that, when true, hands the coder a trace record of the value coded.
package com.vyr.coders.per.debug;

import com.vyr.asn1.AbstractData;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PerCoder;

public final class PerISO8601String {
    private PerISO8601String() {
    }

    public static int encode(PerCoder coder, AbstractData value, Object settings, OutputBitStream sink) throws EncoderException {
        return com.vyr.coders.per.PerISO8601String.encode(coder, value, settings, sink);
    }

    public static int encode(PerCoder coder, AbstractData value, Object settings, OutputBitStream sink, boolean debug) throws EncoderException {
        int written = com.vyr.coders.per.PerISO8601String.encode(coder, value, settings, sink);
        if (debug) coder.trace(new PerTraceContents(value, written));
        return written;
    }

    public static String decode(PerCoder coder, InputBitStream source, Object settings) throws DecoderException {
        return com.vyr.coders.per.PerISO8601String.decode(coder, source, settings);
    }

    public static String decode(PerCoder coder, InputBitStream source, Object settings, boolean debug) throws DecoderException {
        String result = com.vyr.coders.per.PerISO8601String.decode(coder, source, settings);
        if (debug) coder.trace(new PerTraceContents(result));
        return result;
    }
}
