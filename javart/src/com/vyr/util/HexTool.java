// Hexadecimal dumps of encodings for the sample programs and for tracing: two upper-case
// digits an octet, octets separated by a blank, 16 octets a line.
package com.vyr.util;

import java.io.PrintStream;

public final class HexTool {
    private static final char[] DIGITS = "0123456789ABCDEF".toCharArray();
    private static final int OCTETS_PER_LINE = 16;

    private HexTool() {
    }

    /** The octets as hexadecimal text, 16 a line, each line ended by a line break; "" for none. */
    public static String toHex(byte[] octets, int offset, int length) {
        if (octets == null) return "";
        if (offset < 0 || length < 0 || offset > octets.length || length > octets.length - offset)
            throw new IndexOutOfBoundsException("octets " + offset + ".." + ((long)offset + length)
                                                + " of an array of " + octets.length);
        StringBuilder text = new StringBuilder(length * 3 + length / OCTETS_PER_LINE + 1);
        for (int i = 0; i < length; ++i) {
            int octet = octets[offset + i] & 0xFF;
            if (i % OCTETS_PER_LINE != 0) text.append(' ');
            text.append(DIGITS[octet >> 4]).append(DIGITS[octet & 0xF]);
            if (i % OCTETS_PER_LINE == OCTETS_PER_LINE - 1 || i == length - 1) text.append('\n');
        }
        return text.toString();
    }

    public static String toHex(byte[] octets) {
        return octets == null ? "" : toHex(octets, 0, octets.length);
    }

    /** Prints the octets to the stream as toHex writes them. */
    public static void printHex(byte[] octets, PrintStream s) {
        s.print(toHex(octets));
    }

    /** Prints the octets to the standard output as toHex writes them. */
    public static void printHex(byte[] octets) {
        printHex(octets, System.out);
    }
}
