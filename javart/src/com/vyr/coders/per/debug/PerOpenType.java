// The tracing twin of com.vyr.coders.per.PerOpenType: the same operations, and each also with a last
// boolean that, when true, hands the coder a trace record of the value coded.
package com.vyr.coders.per.debug;

import com.vyr.asn1.AbstractData;
import com.vyr.asn1.AbstractOpenType;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PERDecodable;
import com.vyr.coders.per.PerCoder;

public final class PerOpenType {
    private PerOpenType() {
    }

    public static int encode(PerCoder coder, AbstractOpenType value, OutputBitStream sink) throws EncoderException {
        return com.vyr.coders.per.PerOpenType.encode(coder, value, sink);
    }

    public static int encode(PerCoder coder, AbstractOpenType value, OutputBitStream sink, boolean debug) throws EncoderException {
        int written = com.vyr.coders.per.PerOpenType.encode(coder, value, sink);
        if (debug) coder.trace(new PerTraceContents(value, written));
        return written;
    }

    public static int encode(PerCoder coder, byte[] encoding, OutputBitStream sink) throws EncoderException {
        return com.vyr.coders.per.PerOpenType.encode(coder, encoding, sink);
    }

    public static int encode(PerCoder coder, byte[] encoding, OutputBitStream sink, boolean debug) throws EncoderException {
        int written = com.vyr.coders.per.PerOpenType.encode(coder, encoding, sink);
        if (debug) coder.trace(new PerTraceContents(encoding, written));
        return written;
    }

    public static int encodeDecoded(PerCoder coder, AbstractData value, OutputBitStream sink) throws EncoderException {
        return com.vyr.coders.per.PerOpenType.encodeDecoded(coder, value, sink);
    }

    public static int encodeDecoded(PerCoder coder, AbstractData value, OutputBitStream sink, boolean debug)
            throws EncoderException {
        int written = com.vyr.coders.per.PerOpenType.encodeDecoded(coder, value, sink);
        if (debug) coder.trace(new PerTraceContents(value, written));
        return written;
    }

    public static byte[] decode(PerCoder coder, InputBitStream source, int ub) throws DecoderException {
        return com.vyr.coders.per.PerOpenType.decode(coder, source, ub);
    }

    public static byte[] decode(PerCoder coder, InputBitStream source, int ub, boolean debug) throws DecoderException {
        byte[] result = com.vyr.coders.per.PerOpenType.decode(coder, source, ub);
        if (debug) coder.trace(new PerTraceContents(result));
        return result;
    }

    public static AbstractData decode(PerCoder coder, InputBitStream source, PERDecodable type) throws DecoderException {
        return com.vyr.coders.per.PerOpenType.decode(coder, source, type);
    }

    public static AbstractData decode(PerCoder coder, InputBitStream source, PERDecodable type, boolean debug) throws DecoderException {
        AbstractData result = com.vyr.coders.per.PerOpenType.decode(coder, source, type);
        if (debug) coder.trace(new PerTraceContents(result));
        return result;
    }
}
