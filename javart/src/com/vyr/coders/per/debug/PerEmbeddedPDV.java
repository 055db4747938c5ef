// The tracing twin of com.vyr.coders.per.PerEmbeddedPDV: the same operations, and each also with a last
// boolean that, when true, hands the coder a trace record of the value coded.
package com.vyr.coders.per.debug;

import com.vyr.asn1.AbstractData;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PerCoder;

public final class PerEmbeddedPDV {
    private PerEmbeddedPDV() {
    }

    public static int encodeEPDV(PerCoder coder, AbstractData value, boolean fixed, OutputBitStream sink) throws EncoderException {
        return com.vyr.coders.per.PerEmbeddedPDV.encodeEPDV(coder, value, fixed, sink);
    }

    public static int encodeEPDV(PerCoder coder, AbstractData value, boolean fixed, OutputBitStream sink, boolean debug) throws EncoderException {
        int written = com.vyr.coders.per.PerEmbeddedPDV.encodeEPDV(coder, value, fixed, sink);
        if (debug) coder.trace(new PerTraceContents(value, written));
        return written;
    }

    public static int encodeUCS(PerCoder coder, AbstractData value, boolean fixed, OutputBitStream sink) throws EncoderException {
        return com.vyr.coders.per.PerEmbeddedPDV.encodeUCS(coder, value, fixed, sink);
    }

    public static int encodeUCS(PerCoder coder, AbstractData value, boolean fixed, OutputBitStream sink, boolean debug) throws EncoderException {
        int written = com.vyr.coders.per.PerEmbeddedPDV.encodeUCS(coder, value, fixed, sink);
        if (debug) coder.trace(new PerTraceContents(value, written));
        return written;
    }

    public static AbstractData decodeEPDV(PerCoder coder, InputBitStream source, AbstractData value, Object identification) throws DecoderException {
        return com.vyr.coders.per.PerEmbeddedPDV.decodeEPDV(coder, source, value, identification);
    }

    public static AbstractData decodeEPDV(PerCoder coder, InputBitStream source, AbstractData value, Object identification, boolean debug) throws DecoderException {
        AbstractData result = com.vyr.coders.per.PerEmbeddedPDV.decodeEPDV(coder, source, value, identification);
        if (debug) coder.trace(new PerTraceContents(result));
        return result;
    }

    public static AbstractData decodeUCS(PerCoder coder, InputBitStream source, AbstractData value, Object identification) throws DecoderException {
        return com.vyr.coders.per.PerEmbeddedPDV.decodeUCS(coder, source, value, identification);
    }

    public static AbstractData decodeUCS(PerCoder coder, InputBitStream source, AbstractData value, Object identification, boolean debug) throws DecoderException {
        AbstractData result = com.vyr.coders.per.PerEmbeddedPDV.decodeUCS(coder, source, value, identification);
        if (debug) coder.trace(new PerTraceContents(result));
        return result;
    }
}
