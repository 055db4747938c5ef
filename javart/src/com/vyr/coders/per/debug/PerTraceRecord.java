// The base of the trace records that PER coder methods built with tracing hand to
// PerCoder.trace: what happened (the record's kind) and the figures of it, as one line.
package com.vyr.coders.per.debug;

public abstract class PerTraceRecord {
    private static final int SHOWN = 64; // units of a long value shown before "..."
    private final String mKind;
    private final Object[] mParts;

    protected PerTraceRecord(String kind, Object... parts) {
        mKind = kind;
        mParts = parts == null ? new Object[0] : parts.clone();
    }

    public String kind() {
        return mKind;
    }

    /** The figures the record was made with. */
    public Object[] parts() {
        return mParts.clone();
    }

    @Override
    public String toString() {
        StringBuilder line = new StringBuilder(mKind);
        for (int i = 0; i < mParts.length; ++i)
            line.append(i == 0 ? " " : ", ").append(text(mParts[i]));
        return line.toString();
    }

    /** A value as trace text: octets in hexadecimal, code points as U+ numbers, strings quoted. */
    public static String text(Object value) {
        if (value instanceof byte[]) {
            byte[] octets = (byte[]) value;
            StringBuilder hex = new StringBuilder("0x");
            for (int i = 0; i < octets.length && i < SHOWN; ++i)
                hex.append(String.format(java.util.Locale.ROOT, "%02X", octets[i] & 0xFF));
            if (octets.length > SHOWN) hex.append("...");
            return hex.toString();
        }
        if (value instanceof int[]) {
            int[] points = (int[]) value;
            StringBuilder text = new StringBuilder("{");
            for (int i = 0; i < points.length && i < SHOWN; ++i)
                text.append(i == 0 ? "" : " ").append(String.format(java.util.Locale.ROOT, "U+%04X", points[i]));
            if (points.length > SHOWN) text.append(" ...");
            return text.append('}').toString();
        }
        if (value instanceof String) {
            String s = (String) value;
            return "\"" + (s.length() > SHOWN ? s.substring(0, SHOWN) + "..." : s) + "\"";
        }
        if (value instanceof Throwable) return String.valueOf(((Throwable) value).getMessage());
        if (value instanceof com.vyr.coders.per.PerCoder) return value.toString();
        return String.valueOf(value);
    }
}
