// The tracing twin of com.vyr.coders.per.PerUTCTime: the same operations, and each also with a last
// boolean that, when true, hands the coder a trace record of the value coded.
package com.vyr.coders.per.debug;

import com.vyr.asn1.AbstractString;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PerCoder;
import com.vyr.metadata.VisibleStringPAInfo;

public final class PerUTCTime {
    private PerUTCTime() {
    }

    public static int encode(PerCoder coder, AbstractString value, OutputBitStream sink) throws EncoderException {
        return com.vyr.coders.per.PerUTCTime.encode(coder, value, sink);
    }

    public static int encode(PerCoder coder, AbstractString value, OutputBitStream sink, boolean debug) throws EncoderException {
        int written = com.vyr.coders.per.PerUTCTime.encode(coder, value, sink);
        if (debug) coder.trace(new PerTraceContents(value, written));
        return written;
    }

    public static void decode(PerCoder coder, InputBitStream source, AbstractString value) throws DecoderException {
        com.vyr.coders.per.PerUTCTime.decode(coder, source, value);
    }

    public static void decode(PerCoder coder, InputBitStream source, AbstractString value, boolean debug) throws DecoderException {
        com.vyr.coders.per.PerUTCTime.decode(coder, source, value);
        if (debug) coder.trace(new PerTraceContents(value));
    }
}
