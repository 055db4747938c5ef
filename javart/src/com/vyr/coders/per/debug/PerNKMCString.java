// The tracing twin of com.vyr.coders.per.PerNKMCString: the same operations, and each also with a last
// boolean that, when true, hands the coder a trace record of the value coded.
package com.vyr.coders.per.debug;

import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PerCoder;

public final class PerNKMCString {
    private PerNKMCString() {
    }

    public static int encode(PerCoder coder, String value, OutputBitStream sink) throws EncoderException {
        return com.vyr.coders.per.PerNKMCString.encode(coder, value, sink);
    }

    public static int encode(PerCoder coder, String value, OutputBitStream sink, boolean debug) throws EncoderException {
        int written = com.vyr.coders.per.PerNKMCString.encode(coder, value, sink);
        if (debug) coder.trace(new PerTraceContents(value, written));
        return written;
    }

    public static String decode(PerCoder coder, InputBitStream source) throws DecoderException {
        return com.vyr.coders.per.PerNKMCString.decode(coder, source);
    }

    public static String decode(PerCoder coder, InputBitStream source, boolean debug) throws DecoderException {
        String result = com.vyr.coders.per.PerNKMCString.decode(coder, source);
        if (debug) coder.trace(new PerTraceContents(result));
        return result;
    }
}
