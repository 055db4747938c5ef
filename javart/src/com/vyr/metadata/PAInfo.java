// The PER permitted-alphabet information of a known-multiplier character string: the bits
// per character, the first and last permitted character, the permitted characters (null
// when they run without gaps) and the index of each code from the first to the last
// (0xff for a code not permitted; null when not needed).
package com.vyr.metadata;

public class PAInfo extends EPAInfo {
    public final short bitsPerChar;
    public final int first;
    public final int last;
    public final String chars;
    public final byte[] indexes;

    public PAInfo(short bitsPerChar, int first, int last, String chars, byte[] indexes) {
        this.bitsPerChar = bitsPerChar;
        this.first = first;
        this.last = last;
        this.chars = chars;
        this.indexes = indexes;
    }

    /** Whether the character is permitted. */
    public boolean permits(int c) {
        if (c < first || c > last) return false;
        if (indexes != null) return indexes[c - first] != (byte) 0xff;
        return chars == null || chars.indexOf(c) >= 0;
    }
}
