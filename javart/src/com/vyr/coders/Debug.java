// Texts of the trace records that the tracing coders write for values whose encoding does
// not show them plainly.
package com.vyr.coders;

public final class Debug {
    private Debug() {
    }

    /**
     * The arcs of OBJECT IDENTIFIER or RELATIVE-OID contents octets (X.690 8.19, 8.20) in
     * value notation, "{ 1 2 840 }", cut to `limit` characters with "..." when longer
     * (limit 0 or below: no cut). Contents that end inside a subidentifier, or whose
     * subidentifier does not fit 64 bits, are shown as "<bad contents>".
     */
    public static String debugObjid(byte[] contents, boolean relative, int limit) {
        if (contents == null) return "<none>";
        StringBuilder text = new StringBuilder("{");
        long value = 0;
        int septets = 0;
        boolean first = !relative;
        for (byte b : contents) {
            if ((value >>> 57) != 0) return "<bad contents>";
            ++septets;
            value = (value << 7) | (b & 0x7F);
            if ((b & 0x80) != 0) continue;
            if (first) {
                long root = Long.compareUnsigned(value, 40) < 0 ? 0 : Long.compareUnsigned(value, 80) < 0 ? 1 : 2;
                text.append(' ').append(root).append(' ').append(Long.toUnsignedString(value - root * 40));
                first = false;
            } else {
                text.append(' ').append(Long.toUnsignedString(value));
            }
            value = 0;
            septets = 0;
        }
        if (septets != 0) return "<bad contents>";
        text.append(" }");
        if (limit > 3 && text.length() > limit) return text.substring(0, limit - 3) + "...";
        return text.toString();
    }
}
