// What every primitive coder keeps whatever its rule: the option word that generated coder
// methods ask about (getOption, enableOption ...) with its option bits, and the scope, the
// outermost value in which component relations of open types are resolved.
package com.vyr.coders;

import com.vyr.asn1.AbstractData;

public abstract class Coder {
    /** Trace the encoding and decoding (the code written with -debug 2 looks at it). */
    public static final int cDEBUG = 0x1;
    /** Encode and decode open types automatically through their governing types. */
    public static final int cAUTOMATIC_ENCDEC = 0x2;
    /** Encode and decode the contained values of contents constraints (CONTAINING). */
    public static final int cENCDEC_CONTAINED_VALUE = 0x4;
    /** Leave out the constraint checks that generated coder methods make while coding. */
    public static final int cNOCONSTRAIN = 0x8;

    private int mOptions;
    private AbstractData mScope;

    protected Coder() {
    }

    /** Takes over the options of another coder (the coder of contained values). */
    protected void copyOptions(Coder settings) {
        mOptions = settings.mOptions;
    }

    /** Whether every bit of the option mask is on. */
    public boolean getOption(int option) {
        return option != 0 && (mOptions & option) == option;
    }

    public void enableOption(int option) {
        mOptions |= option;
    }

    public void disableOption(int option) {
        mOptions &= ~option;
    }

    /** Makes value the governing value of the open types inside it; returns the one before. */
    public AbstractData setScope(AbstractData value) {
        AbstractData previous = mScope;
        mScope = value;
        return previous;
    }

    public AbstractData getScope() {
        return mScope;
    }
}
