// The DER helpers that generated encoder methods call. DER encodes as BER does with the
// choices that make the encoding unique (X.690 clause 10 and 11): definite lengths in the
// fewest octets, BOOLEAN TRUE as 0xFF, BIT STRING unused bits of 0, REAL in its canonical
// form, SET OF elements sorted (SetOfEncodings) and SET components in tag order. The
// decoders of BER serve DER too, so DerCoder is a BerCoder.
package com.vyr.coders.der;

import com.vyr.asn1.AbstractData;
import com.vyr.asn1.AbstractString;
import com.vyr.asn1.GeneralizedTime;
import com.vyr.asn1.RelaySafeSet;
import com.vyr.asn1.UTCTime;
import com.vyr.coders.EncoderException;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.VYRRevOutputStream;
import com.vyr.util.ExceptionDescriptor;
import java.util.ArrayList;
import java.util.List;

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
     * UTCTime and GeneralizedTime in their canonical forms (DerTime): in UTC ending in "Z",
     * with seconds, and a GeneralizedTime's fraction without trailing zeros.
     */
    @Override
    public int encodeTime_Def(AbstractString value, VYRRevOutputStream sink) throws EncoderException {
        if (value instanceof UTCTime) return super.encodeTime_Def(new UTCTime(DerTime.utcTime(value.stringValue())), sink);
        if (value instanceof GeneralizedTime)
            return super.encodeTime_Def(new GeneralizedTime(DerTime.generalizedTime(value.stringValue())), sink);
        return super.encodeTime_Def(value, sink);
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

    /**
     * The identifier of the alternative that an untagged CHOICE component of a DER SET has
     * chosen (its getTag()), in primitive form as the SET's sort array holds identifiers. A
     * CHOICE with no alternative chosen (0) cannot be encoded.
     */
    public static int choiceTag(int identifier) throws EncoderException {
        if (identifier == 0) throw new EncoderException(ExceptionDescriptor._bad_choice, null);
        int octets = (identifier & 0xFF000000) != 0 ? 4 : (identifier & 0xFF0000) != 0 ? 3 : (identifier & 0xFF00) != 0 ? 2 : 1;
        return identifier & ~(0x20 << (8 * (octets - 1)));
    }

    /**
     * The sort array of a DER SET that relays unknown extensions: the identifier values of its
     * components (absent ones, given as -1, left out) and one entry per unknown extension, all
     * in the canonical order of their tags. An extension's entry holds its index in bits 16-31
     * and the low 16 bits of its identifier in primitive form, which no component's identifier
     * equals, so the generated switch reaches its default branch for it.
     */
    public int[] mergeUnknownExtensions(AbstractData value, int[] identifiers) throws EncoderException {
        List<long[]> entries = new ArrayList<>(); // {sort key, entry}
        for (int identifier : identifiers)
            if (identifier >= 0) entries.add(new long[] {canonicalKey(identifier), identifier});
        if (value instanceof RelaySafeSet) {
            List<byte[]> extensions = ((RelaySafeSet) value).getUnknownExtensions().encodings();
            if (extensions.size() > 0xFFFF) throw new EncoderException("a SET cannot relay " + extensions.size() + " extensions");
            for (int i = 0; i < extensions.size(); ++i) {
                int identifier = primitiveIdentifier(extensions.get(i), "an unknown extension");
                entries.add(new long[] {canonicalKey(identifier), ((long) i << 16) | (identifier & 0xFFFF)});
            }
        }
        entries.sort((a, b) -> Long.compare(a[0], b[0]));
        int[] merged = new int[entries.size()];
        for (int i = 0; i < merged.length; ++i)
            merged[i] = (int) entries.get(i)[1];
        return merged;
    }

    /**
     * The identifier, in primitive form, of the value that an untagged open-type component
     * of a DER SET holds: the first octets of its stored encoding, by which the SET's sort
     * array orders it.
     */
    public static int openTypeTag(com.vyr.asn1.AbstractOpenType value) throws EncoderException {
        byte[] encoding = value.getEncodedValue();
        if (encoding == null) throw new EncoderException("the open type value holds no encoding to write");
        return primitiveIdentifier(encoding, "an open type value");
    }

    // The identifier octets that begin an encoding, as one number, with the constructed bit cleared.
    private static int primitiveIdentifier(byte[] encoding, String what) throws EncoderException {
        if (encoding == null || encoding.length == 0) throw new EncoderException(what + " without octets");
        int identifier = (encoding[0] & 0xFF) & ~0x20;
        if ((encoding[0] & 0x1F) != 0x1F) return identifier;
        for (int i = 1; i < encoding.length && i < 4; ++i) {
            identifier = (identifier << 8) | (encoding[i] & 0xFF);
            if ((encoding[i] & 0x80) == 0) return identifier;
        }
        throw new EncoderException(what + " whose identifier is cut off or too long");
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
