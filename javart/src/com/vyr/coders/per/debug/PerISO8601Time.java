// The tracing twin of com.vyr.coders.per.PerISO8601Time: the same operations, and each also with a last
// boolean that, when true, hands the coder a trace record of the value coded.
package com.vyr.coders.per.debug;

import com.vyr.asn1.AbstractData;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PerCoder;

public final class PerISO8601Time {
    private PerISO8601Time() {
    }

    public static int encode(PerCoder coder, AbstractData value, int kind, Object settings, OutputBitStream sink) throws EncoderException {
        return com.vyr.coders.per.PerISO8601Time.encode(coder, value, kind, settings, sink);
    }

    public static int encode(PerCoder coder, AbstractData value, int kind, Object settings, OutputBitStream sink, boolean debug) throws EncoderException {
        int written = com.vyr.coders.per.PerISO8601Time.encode(coder, value, kind, settings, sink);
        if (debug) coder.trace(new PerTraceContents(value, written));
        return written;
    }

    public static void decode(PerCoder coder, InputBitStream source, AbstractData value, int kind, Object settings) throws DecoderException {
        com.vyr.coders.per.PerISO8601Time.decode(coder, source, value, kind, settings);
    }

    public static void decode(PerCoder coder, InputBitStream source, AbstractData value, int kind, Object settings, boolean debug) throws DecoderException {
        com.vyr.coders.per.PerISO8601Time.decode(coder, source, value, kind, settings);
        if (debug) coder.trace(new PerTraceContents(value));
    }
}
