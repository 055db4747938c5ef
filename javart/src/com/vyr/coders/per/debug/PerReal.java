// The tracing twin of com.vyr.coders.per.PerReal: the same operations, and each also with a last
// boolean that, when true, hands the coder a trace record of the value coded.
package com.vyr.coders.per.debug;

import com.vyr.asn1.AbstractReal;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PerCoder;

public final class PerReal {
    private PerReal() {
    }

    public static int encode(PerCoder coder, AbstractReal value, OutputBitStream sink) throws EncoderException {
        return com.vyr.coders.per.PerReal.encode(coder, value, sink);
    }

    public static int encode(PerCoder coder, AbstractReal value, OutputBitStream sink, boolean debug) throws EncoderException {
        int written = com.vyr.coders.per.PerReal.encode(coder, value, sink);
        if (debug) coder.trace(new PerTraceContents(value, written));
        return written;
    }

    public static void decode(PerCoder coder, InputBitStream source, AbstractReal value) throws DecoderException {
        com.vyr.coders.per.PerReal.decode(coder, source, value);
    }

    public static void decode(PerCoder coder, InputBitStream source, AbstractReal value, boolean debug) throws DecoderException {
        com.vyr.coders.per.PerReal.decode(coder, source, value);
        if (debug) coder.trace(new PerTraceContents(value));
    }
}
