// The base class of OBJECT IDENTIFIER and RELATIVE-OID values: the arcs, each a
// non-negative number.
package com.vyr.asn1;

import java.util.Arrays;

public abstract class AbstractObjectIdentifier extends AbstractData {
    protected long[] mArcs = new long[0];
    /** The contents octets of the value's encoding (X.690 8.19, 8.20), kept with the arcs. */
    protected byte[] mValue = new byte[0];

    protected AbstractObjectIdentifier() {
    }

    protected AbstractObjectIdentifier(long[] arcs) {
        setArcs(arcs);
    }

    /** Reads "1.2.840" or "{1 2 840}" (numbers only). */
    protected AbstractObjectIdentifier(String text) throws BadObjectIdentifierException {
        setArcs(parse(text));
    }

    /**
     * The arcs of contents octets as X.690 encodes them (base 128, bit 8 set on every octet
     * of a subidentifier but its last); `joined` when the first subidentifier holds the
     * first two arcs (an OBJECT IDENTIFIER).
     */
    protected static long[] arcsOfContents(byte[] contents, boolean joined) {
        if (contents == null) throw new IllegalArgumentException("an object identifier needs its contents octets");
        java.util.ArrayList<Long> arcs = new java.util.ArrayList<>();
        long value = 0;
        int octets = 0;
        for (byte b : contents) {
            if (octets == 0 && (b & 0xFF) == 0x80)
                throw new IllegalArgumentException("a subidentifier must not start with the octet 0x80");
            if (++octets > 9 || value > (Long.MAX_VALUE >> 7))
                throw new IllegalArgumentException("a subidentifier is too large");
            value = (value << 7) | (b & 0x7F);
            if ((b & 0x80) != 0) continue;
            if (joined && arcs.isEmpty()) {
                long first = value < 40 ? 0 : value < 80 ? 1 : 2;
                arcs.add(first);
                arcs.add(value - first * 40);
            } else {
                arcs.add(value);
            }
            value = 0;
            octets = 0;
        }
        if (octets != 0) throw new IllegalArgumentException("the contents octets end inside a subidentifier");
        long[] result = new long[arcs.size()];
        for (int i = 0; i < result.length; ++i)
            result[i] = arcs.get(i);
        return result;
    }

    public long[] getArcs() {
        return mArcs.clone();
    }

    public void setArcs(long[] arcs) {
        if (arcs == null) throw new IllegalArgumentException("an object identifier needs its arcs");
        for (long arc : arcs)
            if (arc < 0) throw new IllegalArgumentException("an arc must not be negative: " + arc);
        checkArcs(arcs);
        mArcs = arcs.clone();
        mValue = contentsOf(mArcs, joinsFirstArcs());
    }

    /** The contents octets of the value's encoding; the caller must not change them. */
    public byte[] byteArrayValue() {
        return mValue;
    }

    /** Whether the first subidentifier holds the first two arcs (OBJECT IDENTIFIER). */
    protected boolean joinsFirstArcs() {
        return false;
    }

    /**
     * The contents octets of arcs as X.690 encodes them: each subidentifier in base 128,
     * bit 8 set on every octet but its last; `joined`: the first subidentifier is
     * 40 * arc 1 + arc 2, taken as an unsigned 64-bit number.
     */
    protected static byte[] contentsOf(long[] arcs, boolean joined) {
        java.io.ByteArrayOutputStream octets = new java.io.ByteArrayOutputStream();
        for (int i = joined && arcs.length >= 2 ? 1 : 0; i < arcs.length; ++i) {
            long subidentifier = joined && i == 1 ? arcs[0] * 40 + arcs[1] : arcs[i];
            int septets = 1;
            while (septets < 10 && (subidentifier >>> (7 * septets)) != 0)
                ++septets;
            for (int s = septets - 1; s >= 0; --s)
                octets.write((int) ((subidentifier >>> (7 * s)) & 0x7F) | (s > 0 ? 0x80 : 0));
        }
        return octets.toByteArray();
    }

    /** The type's own rule for the arcs; none by default. */
    protected void checkArcs(long[] arcs) {
    }

    private static long[] parse(String text) throws BadObjectIdentifierException {
        if (text == null) throw new BadObjectIdentifierException("no text");
        String body = text.trim();
        boolean braced = body.startsWith("{") && body.endsWith("}");
        if (braced) body = body.substring(1, body.length() - 1).trim();
        String[] parts = body.isEmpty() ? new String[0] : body.split(braced ? "\\s+" : "\\.", -1);
        long[] arcs = new long[parts.length];
        for (int i = 0; i < parts.length; ++i) {
            if (parts[i].isEmpty() || !parts[i].chars().allMatch(Character::isDigit))
                throw new BadObjectIdentifierException("\"" + text + "\" has no number at arc " + (i + 1));
            try {
                arcs[i] = Long.parseLong(parts[i]);
            } catch (NumberFormatException e) {
                throw new BadObjectIdentifierException("arc " + (i + 1) + " of \"" + text + "\" is too large");
            }
        }
        return arcs;
    }

    @Override
    public AbstractObjectIdentifier clone() {
        AbstractObjectIdentifier copy = (AbstractObjectIdentifier) super.clone();
        copy.mArcs = mArcs.clone();
        return copy;
    }

    @Override
    public boolean equals(Object other) {
        return other instanceof AbstractObjectIdentifier && other.getClass() == getClass()
                && Arrays.equals(((AbstractObjectIdentifier) other).mArcs, mArcs);
    }

    @Override
    public int hashCode() {
        return Arrays.hashCode(mArcs);
    }

    /** The arcs in value notation: "{ 1 2 840 }". */
    @Override
    public String toString() {
        StringBuilder text = new StringBuilder("{");
        for (long arc : mArcs)
            text.append(' ').append(arc);
        return text.append(" }").toString();
    }
}
