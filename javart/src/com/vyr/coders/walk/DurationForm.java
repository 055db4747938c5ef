// The duration of the time types in its ISO 8601 text ("PnYnMnDTnHnMnS" or "PnW", the last
// component with an optional fraction) and in the parts its OER and PER encodings carry: a
// presence mask of the components and the fractional part, the component numbers, and the
// fraction's digit count and value. The coders of both rules read and write the text here and
// differ only in how they write the numbers.
package com.vyr.coders.walk;

public final class DurationForm {
    /** Presence bits of the components in encoding order: years, months, weeks, days, hours,
     *  minutes, seconds; the fractional part's bit is the last of the mask. */
    public static final int[] MASKS = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02};
    public static final char[] DESIGNATORS = {'Y', 'M', 'W', 'D', 'H', 'M', 'S'};
    public static final int MASK_FRACTION = 0x01;
    public static final int MASK_WEEKS = 0x20;

    /** The component numbers, in the order of MASKS. */
    public final long[] values = new long[7];
    public int mask;
    public long fractionDigits;
    public long fraction;
    /** The position after the duration in the text it was read from. */
    public int end;

    private final String text;
    private final int to;
    private int p;

    private DurationForm(String text, int from, int to) {
        this.text = text;
        this.p = from;
        this.to = to;
    }

    private char at(int i) {
        return i < to ? text.charAt(i) : '\0';
    }

    private static boolean isDigit(char c) {
        return c >= '0' && c <= '9';
    }

    /** A run of digits of at most 0xFFFFFFFF, its length in count[0]; -1 when it is larger. */
    private long digitRun(int[] count) {
        long value = 0;
        int n = 0;
        while (isDigit(at(p))) {
            value = value * 10 + (at(p) - '0');
            if (value > 0xFFFFFFFFL) return -1;
            ++p;
            ++n;
        }
        count[0] = n;
        return value;
    }

    /**
     * Reads the duration that starts at `from` (its "P") in text[from, to). Components that are
     * zero, other than the last one, are left out of the mask. Null when the text there is not
     * a duration: components out of order or repeated, a component number with a leading zero
     * or above 0xFFFFFFFF, a fraction without digits or before the last component, weeks with
     * other components, a "T" without a time component, or a "T" after the last component.
     */
    public static DurationForm parse(String text, int from, int to) {
        DurationForm d = new DurationForm(text, from, to);
        return d.read() ? d : null;
    }

    private boolean read() {
        if (at(p) != 'P') return false;
        ++p;
        // Positions in text order: Y M D, then after T: H M S (weeks alone).
        final int[] slots = {0, 1, 3, 4, 5, 6};
        int next = 0;
        boolean inTime = false;
        boolean timeComponent = false;
        int count = 0;
        int last = -1;
        boolean ended = false;
        int[] n = new int[1];
        while (!ended) {
            if (at(p) == 'T') {
                if (inTime) return false;
                inTime = true;
                next = 3;
                ++p;
                continue;
            }
            if (!isDigit(at(p))) break;
            if (at(p) == '0' && isDigit(at(p + 1))) return false;
            long value = digitRun(n);
            if (value < 0) return false;
            boolean hasFraction = false;
            if (at(p) == '.' || at(p) == ',') {
                ++p;
                fraction = digitRun(n);
                if (fraction < 0 || n[0] == 0) return false;
                fractionDigits = n[0];
                mask |= MASK_FRACTION;
                hasFraction = true;
            }
            char designator = at(p++);
            if (designator == 'W') {
                if (inTime || count != 0) return false;
                values[2] = value;
                mask |= MASK_WEEKS;
                last = 2;
                ++count;
                ended = true;
                continue;
            }
            int position;
            switch (designator) {
            case 'Y': position = inTime ? -1 : 0; break;
            case 'M': position = inTime ? 4 : 1; break;
            case 'D': position = inTime ? -1 : 2; break;
            case 'H': position = inTime ? 3 : -1; break;
            case 'S': position = inTime ? 5 : -1; break;
            default: position = -1; break;
            }
            if (position < next) return false;
            int slot = slots[position];
            values[slot] = value;
            mask |= MASKS[slot];
            last = slot;
            next = position + 1;
            ++count;
            if (inTime) timeComponent = true;
            if (hasFraction || position == 5) ended = true;
        }
        if (count == 0 || (inTime && !timeComponent) || at(p) == 'T') return false;
        for (int i = 0; i < 7; ++i)
            if (i != last && values[i] == 0) mask &= ~MASKS[i];
        end = p;
        return true;
    }

    /** Whether a mask read from an encoding has one of ISO 8601's forms: some component, and
     *  weeks only alone. */
    public static boolean maskHasForm(int mask) {
        return mask != 0 && mask != MASK_FRACTION &&
               ((mask & MASK_WEEKS) == 0 || (mask & ~(MASK_WEEKS | MASK_FRACTION)) == 0);
    }

    /**
     * The text of a duration read from an encoding: the components present in `mask` with their
     * numbers, the fraction (at least `digits` digits, with leading zeros) on the last one.
     * Throws IllegalArgumentException with the reason when a component other than the last is
     * zero (an encoder leaves those out).
     */
    public static String text(int mask, long[] values, int digits, long fraction) {
        int last = -1;
        for (int i = 0; i < 7; ++i)
            if ((mask & MASKS[i]) != 0) last = i;
        StringBuilder out = new StringBuilder("P");
        boolean timeStarted = false;
        for (int i = 0; i < 7; ++i) {
            if ((mask & MASKS[i]) == 0) continue;
            if (values[i] == 0 && i != last)
                throw new IllegalArgumentException("has a zero duration component before the last");
            if (i >= 4 && !timeStarted) {
                out.append('T');
                timeStarted = true;
            }
            out.append(values[i]);
            if (i == last && (mask & MASK_FRACTION) != 0) {
                out.append('.');
                String f = Long.toString(fraction);
                for (int k = f.length(); k < digits; ++k) out.append('0');
                out.append(f);
            }
            out.append(DESIGNATORS[i]);
        }
        return out.toString();
    }
}
