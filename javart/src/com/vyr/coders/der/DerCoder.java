// The DER helpers that generated encoder methods call. DER encodes as BER does with the
// choices that make the encoding unique (X.690 clause 10 and 11): definite lengths in the
// fewest octets, BOOLEAN TRUE as 0xFF, BIT STRING unused bits of 0, REAL in its canonical
// form, SET OF elements sorted (SetOfEncodings) and SET components in tag order. The
// decoders of BER serve DER too, so DerCoder is a BerCoder.
package com.vyr.coders.der;

import com.vyr.coders.ber.BerCoder;

public class DerCoder extends BerCoder {
    /** The rule constant: toString() hands back this very object (see BerCoder.BER_CODER). */
    public static final String DER_CODER = "DER";

    public DerCoder() {
    }

    /** A DER coder with the options of another coder (the coder of contained values). */
    public DerCoder(BerCoder settings) {
        super(settings);
    }

    @Override
    public String toString() {
        return DER_CODER;
    }

    /**
     * Sorts identifier values (the octets read as one big-endian number, in primitive form) into
     * the canonical order of tags: universal, application, context-specific, private, and within
     * a class by tag number. So [APPLICATION 31] (0x5F1F) comes before [0] (0x80), which the
     * numbers themselves would put the other way round.
     */
    public static void sortTags(int[] identifiers) {
        Integer[] boxed = new Integer[identifiers.length];
        for (int i = 0; i < boxed.length; ++i)
            boxed[i] = identifiers[i];
        java.util.Arrays.sort(boxed, (a, b) -> Long.compare(canonicalKey(a), canonicalKey(b)));
        for (int i = 0; i < boxed.length; ++i)
            identifiers[i] = boxed[i];
    }

    // class in the top bits, then the tag number
    private static long canonicalKey(int identifier) {
        int octets = (identifier & 0xFF000000) != 0 ? 4 : (identifier & 0xFF0000) != 0 ? 3 : (identifier & 0xFF00) != 0 ? 2 : 1;
        int first = (identifier >>> (8 * (octets - 1))) & 0xFF;
        long number = first & 0x1F;
        if (number == 0x1F && octets > 1) {
            number = 0;
            for (int i = octets - 2; i >= 0; --i)
                number = (number << 7) | ((identifier >>> (8 * i)) & 0x7F);
        }
        return ((long) (first >> 6) << 40) | number;
    }
}
