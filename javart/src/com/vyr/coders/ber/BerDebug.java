// The trace of the BER and DER coder methods under "-debug 2": one line per value (its type,
// then its identifier and length, its contents or its components indented below it), written
// when the PDU's tracer closes. Encoders produce their output backwards and call these methods
// in that order; the trace is turned round so that it always reads first value first.
package com.vyr.coders.ber;

import com.vyr.asn1.AbstractData;
import java.io.IOException;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

public final class BerDebug {
    private BerDebug() {
    }

    // The events of one trace; begin and end events open and close an indented level, and a
    // block is the finished trace of a contained value, whose lines keep their order.
    static final class Trace {
        static final int BEGIN = 1, END = 2, LINE = 3, BLOCK = 4;
        final List<Integer> mKinds = new ArrayList<>();
        final List<String> mTexts = new ArrayList<>();
        int mOpen;

        void add(int kind, String text) {
            mKinds.add(kind);
            mTexts.add(text);
        }

        void writeTo(Appendable output) {
            if (output == null || mKinds.isEmpty()) return;
            List<Integer> kinds = new ArrayList<>(mKinds);
            List<String> texts = new ArrayList<>(mTexts);
            if (kinds.get(0) == END) { // an encoder's trace, written last value first
                Collections.reverse(kinds);
                Collections.reverse(texts);
            }
            StringBuilder text = new StringBuilder();
            int depth = 0;
            for (int i = 0; i < kinds.size(); ++i) {
                int kind = kinds.get(i);
                if (kind == END) {
                    if (depth > 0) --depth;
                    continue;
                }
                for (String piece : kind == BLOCK ? texts.get(i).split("\n") : new String[] {texts.get(i)}) {
                    for (int d = 0; d < depth; ++d)
                        text.append("  ");
                    text.append(piece).append('\n');
                }
                if (kind == BEGIN) ++depth;
            }
            try {
                output.append(text);
            } catch (IOException e) {
                // a trace that cannot be written is dropped: it must not change the coding
            }
        }
    }

    private static void line(BerCoder coder, int kind, String text) {
        if (coder != null && coder.mTrace != null) coder.mTrace.add(kind, text);
    }

    /** A value begins: "Name (SEQUENCE)" or the built-in name when the type has no name of its own. */
    public static void traceBeginType(String name, String builtin, int tags, boolean untagged, BerCoder coder) {
        line(coder, Trace.BEGIN, name != null ? name + " (" + builtin + ")" : builtin);
    }

    /** The value that began last ends. */
    public static void traceEndType(BerCoder coder) {
        line(coder, Trace.END, null);
    }

    /** An identifier and a length; hands back the length so that encoders can trace in passing. */
    public static int traceTagLength(int tag, int firstOctet, int length, BerCoder coder) {
        line(coder, Trace.LINE, "tag " + BerCoder.tagText(tag) + ", length "
                + (length < 0 ? "indefinite" : Integer.toString(length)));
        return length;
    }

    public static void traceContents(long value, BerCoder coder) {
        line(coder, Trace.LINE, "value " + value);
    }

    public static void traceContents(String value, BerCoder coder) {
        line(coder, Trace.LINE, "value " + value);
    }

    public static void traceContents(byte[] octets, BerCoder coder) {
        if (coder == null || coder.mTrace == null) return;
        StringBuilder text = new StringBuilder("octets");
        if (octets == null) text.append(" none");
        else
            for (byte b : octets)
                text.append(String.format(" %02X", b & 0xFF));
        line(coder, Trace.LINE, text.toString());
    }

    public static void traceContents(Object value, BerCoder coder) {
        if (coder != null && coder.mTrace != null) line(coder, Trace.LINE, "value " + value);
    }

    /** An OBJECT IDENTIFIER (relative false) or RELATIVE-OID. */
    public static void traceContents(AbstractData value, boolean relative, BerCoder coder) {
        if (coder != null && coder.mTrace != null)
            line(coder, Trace.LINE, (relative ? "relative oid " : "oid ") + value);
    }

    /** The component or alternative whose value follows. */
    public static void traceField(String identifier, BerCoder coder) {
        line(coder, Trace.LINE, identifier + ":");
    }

    /** The element of a list whose value follows. */
    public static void traceElement(int index, BerCoder coder) {
        line(coder, Trace.LINE, "[" + index + "]:");
    }

    /** End-of-contents octets after indefinite lengths. */
    public static void traceEOC(BerCoder coder) {
        line(coder, Trace.LINE, "end-of-contents");
    }

    /** The failure that ends the coding. */
    public static void traceException(Exception failure, BerCoder coder) {
        line(coder, Trace.LINE, "failed: " + failure.getMessage());
    }

    /**
     * Gives the coder of a contained value a trace of its own, gathered in the text handed back,
     * which traceBeginContaining puts into the trace of the enclosing coder. Without a trace of
     * the enclosing coder (or with on false) the contained value's trace is dropped.
     */
    public static java.io.StringWriter configureSubtracer(BerCoder subcoder, boolean on, BerCoder coder) {
        if (subcoder == null) return null;
        if (!on || coder == null || coder.mTrace == null) {
            subcoder.setTraceOutput(null);
            return null;
        }
        java.io.StringWriter buffer = new java.io.StringWriter();
        subcoder.setTraceOutput(buffer);
        subcoder.mSubtraced = true;
        return buffer;
    }

    /**
     * The contained value's trace, which configureSubtracer gathered: "contained value:" and
     * its lines below it. Nothing when no trace was gathered (the contents were not encoded).
     */
    public static void traceBeginContaining(java.io.StringWriter buffer, BerCoder coder) {
        if (buffer == null || coder == null || coder.mTrace == null) return;
        StringBuilder block = new StringBuilder("contained value:");
        for (String text : buffer.toString().split("\n"))
            if (!text.isEmpty()) block.append("\n  ").append(text);
        coder.mTrace.add(Trace.BLOCK, block.toString());
    }

    /** The contained value's trace ends; only after a trace that configureSubtracer began. */
    public static void traceEndContaining(BerCoder subcoder, boolean on, BerCoder coder) {
        if (!on || subcoder == null || !subcoder.mSubtraced) return;
        line(coder, Trace.LINE, "end of contained value");
    }
}
