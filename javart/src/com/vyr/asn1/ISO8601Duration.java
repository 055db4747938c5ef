// DURATION values: P[nY][nM][nD][T[nH][nM][nS]] or PnW, the last component with an
// optional fraction.
package com.vyr.asn1;

import com.vyr.util.BadTimeFormatException;

public class ISO8601Duration extends AbstractISO8601Time {
    /** The fraction of the last component: its digits and their count. */
    public static class Fractional_part {
        private final int mDigits;
        private final int mCount;

        public Fractional_part(int digits, int count) {
            if (digits < 0 || count <= 0) throw new IllegalArgumentException("a fraction needs digits");
            mDigits = digits;
            mCount = count;
        }

        public int getDigits() {
            return mDigits;
        }

        public int getCount() {
            return mCount;
        }

        @Override
        public String toString() {
            String text = Integer.toString(mDigits);
            while (text.length() < mCount)
                text = "0" + text;
            return text;
        }
    }

    public ISO8601Duration() {
    }

    public ISO8601Duration(int years, int months, int days, int hours, int minutes, int seconds,
            Fractional_part fractional_part) {
        super(format(years, months, days, hours, minutes, seconds, fractional_part));
    }

    public ISO8601Duration(int weeks, Fractional_part fractional_part) {
        super("P" + weeks + (fractional_part != null ? "." + fractional_part : "") + "W");
    }

    public ISO8601Duration(String value) throws BadTimeFormatException {
        super(parse(value));
    }

    private static String format(int years, int months, int days, int hours, int minutes, int seconds,
            Fractional_part fraction) {
        StringBuilder text = new StringBuilder("P");
        int[] date = {years, months, days};
        String[] dateUnits = {"Y", "M", "D"};
        int[] time = {hours, minutes, seconds};
        String[] timeUnits = {"H", "M", "S"};
        for (int i = 0; i < 3; ++i)
            if (date[i] != 0) text.append(date[i]).append(dateUnits[i]);
        int last = -1;
        for (int i = 0; i < 3; ++i)
            if (time[i] != 0) last = i;
        if (last < 0 && fraction != null) last = 2;
        if (last >= 0) {
            text.append('T');
            for (int i = 0; i <= last; ++i)
                if (time[i] != 0 || i == last) {
                    text.append(time[i]);
                    if (i == last && fraction != null) text.append('.').append(fraction);
                    text.append(timeUnits[i]);
                }
        }
        if (text.length() == 1) text.append("0D");
        return text.toString();
    }

    private static String parse(String value) throws BadTimeFormatException {
        if (value == null || value.length() < 3 || value.charAt(0) != 'P')
            throw new BadTimeFormatException("a DURATION begins with P: \"" + value + "\"");
        String units = "YMDHMS";
        int unit = 0;
        boolean inTime = false;
        boolean fraction = false;
        int i = 1;
        while (i < value.length()) {
            if (value.charAt(i) == 'T') {
                if (inTime) throw new BadTimeFormatException("\"" + value + "\" has T twice");
                inTime = true;
                unit = 3;
                ++i;
                continue;
            }
            int start = i;
            while (i < value.length() && Character.isDigit(value.charAt(i)))
                ++i;
            if (i == start) throw new BadTimeFormatException("\"" + value + "\" needs a number at position " + (i + 1));
            if (i < value.length() && (value.charAt(i) == '.' || value.charAt(i) == ',')) {
                fraction = true;
                ++i;
                int digits = i;
                while (i < value.length() && Character.isDigit(value.charAt(i)))
                    ++i;
                if (i == digits) throw new BadTimeFormatException("\"" + value + "\" has an empty fraction");
            }
            if (i >= value.length()) throw new BadTimeFormatException("\"" + value + "\" ends without a unit");
            char c = value.charAt(i++);
            if (c == 'W' && unit == 0 && !inTime && i == value.length()) return value;
            int found = units.indexOf(c, unit);
            if (found < 0 || (found >= 3) != inTime) throw new BadTimeFormatException("\"" + value + "\" has the unit '" + c + "' out of place");
            if (fraction && i != value.length()) throw new BadTimeFormatException("only the last component of \"" + value + "\" may have a fraction");
            unit = found + 1;
        }
        if (inTime && unit == 3) throw new BadTimeFormatException("\"" + value + "\" has T without a time component");
        return value;
    }
}
