// The tracing twin of com.vyr.coders.per.PerExternal: the same operations, and each also with a last
// boolean that, when true, hands the coder a trace record of the value coded.
package com.vyr.coders.per.debug;

import com.vyr.asn1.External;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PerCoder;

public final class PerExternal {
    private PerExternal() {
    }

    public static int encode(PerCoder coder, External value, OutputBitStream sink) throws EncoderException {
        return com.vyr.coders.per.PerExternal.encode(coder, value, sink);
    }

    public static int encode(PerCoder coder, External value, OutputBitStream sink, boolean debug) throws EncoderException {
        int written = com.vyr.coders.per.PerExternal.encode(coder, value, sink);
        if (debug) coder.trace(new PerTraceContents(value, written));
        return written;
    }

    public static void decode(PerCoder coder, InputBitStream source, External value) throws DecoderException {
        com.vyr.coders.per.PerExternal.decode(coder, source, value);
    }

    public static void decode(PerCoder coder, InputBitStream source, External value, boolean debug) throws DecoderException {
        com.vyr.coders.per.PerExternal.decode(coder, source, value);
        if (debug) coder.trace(new PerTraceContents(value));
    }
}
