// The option bits that generated coder methods ask the primitive coders about
// (getOption, enableOption of PerCoder and the others).
package com.vyr.coders;

public final class Coder {
    private Coder() {
    }

    /** Trace the encoding and decoding (the code written with -debug 2 looks at it). */
    public static final int cDEBUG = 0x1;
    /** Encode and decode open types automatically through their governing types. */
    public static final int cAUTOMATIC_ENCDEC = 0x2;
}
