// The text of OBJECT IDENTIFIER and RELATIVE-OID values in XER, and the contents octets that
// their value classes hold (each arc in base 128, the first two of an OBJECT IDENTIFIER
// joined as 40 * first + second).
package com.vyr.coders.xer;

import com.vyr.coders.DecoderException;
import java.io.ByteArrayOutputStream;
import java.math.BigInteger;

final class XerObjectIdentifiers {
    private XerObjectIdentifiers() {
    }

    /** The arcs of dotted text whose components are numbers or name-and-number forms, name(7). */
    static long[] parse(String text, boolean relative) throws DecoderException {
        String t = text.trim();
        String what = relative ? "RELATIVE-OID" : "OBJECT IDENTIFIER";
        if (t.isEmpty()) throw new DecoderException("an empty " + what + " value");
        String[] parts = t.split("\\.", -1);
        long[] arcs = new long[parts.length];
        for (int i = 0; i < parts.length; ++i) {
            String p = parts[i];
            int open = p.indexOf('(');
            if (open > 0 && p.endsWith(")") && p.substring(0, open).matches("[a-z][-A-Za-z0-9]*"))
                p = p.substring(open + 1, p.length() - 1);
            if (!p.matches("0|[1-9][0-9]*")) throw new DecoderException("'" + text + "' is no " + what + " value");
            try {
                arcs[i] = Long.parseUnsignedLong(p);
            } catch (NumberFormatException e) {
                throw new DecoderException("the arc " + p + " of '" + text + "' does not fit 64 bits");
            }
        }
        if (!relative && (arcs.length < 2 || arcs[0] < 0 || arcs[0] > 2 || (arcs[0] < 2 && (arcs[1] < 0 || arcs[1] > 39))))
            throw new DecoderException("'" + text + "' is no OBJECT IDENTIFIER value");
        return arcs;
    }

    static String format(long[] arcs) {
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < arcs.length; ++i) {
            if (i > 0) text.append('.');
            text.append(Long.toUnsignedString(arcs[i]));
        }
        return text.toString();
    }

    private static void base128(ByteArrayOutputStream out, BigInteger arc) {
        int groups = Math.max(1, (arc.bitLength() + 6) / 7);
        for (int g = groups - 1; g >= 0; --g) {
            int bits = arc.shiftRight(7 * g).intValue() & 0x7F;
            out.write(g > 0 ? bits | 0x80 : bits);
        }
    }

    static byte[] contents(long[] arcs, boolean relative) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        int i = 0;
        if (!relative) {
            base128(out, BigInteger.valueOf(arcs[0]).multiply(BigInteger.valueOf(40))
                    .add(new BigInteger(Long.toUnsignedString(arcs[1]))));
            i = 2;
        }
        for (; i < arcs.length; ++i) base128(out, new BigInteger(Long.toUnsignedString(arcs[i])));
        return out.toByteArray();
    }
}
