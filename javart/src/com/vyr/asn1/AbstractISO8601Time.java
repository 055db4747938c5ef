// The base class of the TIME types (X.680 clause 38): the value is its ISO 8601 text.
package com.vyr.asn1;

import com.vyr.util.BadTimeFormatException;

public abstract class AbstractISO8601Time extends AbstractString {
    protected AbstractISO8601Time() {
    }

    protected AbstractISO8601Time(String value) {
        super(value);
    }

    /** Two digits of a number, with leading zeros. */
    protected static String two(int value) {
        return value < 10 ? "0" + value : Integer.toString(value);
    }

    /** The number of `count` digits at `at` of the text, or the exception. */
    protected static int digits(String text, int at, int count) throws BadTimeFormatException {
        if (at + count > text.length()) throw new BadTimeFormatException("\"" + text + "\" is too short");
        int value = 0;
        for (int i = at; i < at + count; ++i) {
            char c = text.charAt(i);
            if (c < '0' || c > '9') throw new BadTimeFormatException("\"" + text + "\" has '" + c + "' where a digit belongs");
            value = value * 10 + (c - '0');
        }
        return value;
    }

    /** Refuses a field outside its range. */
    protected static void check(String text, String field, int value, int low, int high) throws BadTimeFormatException {
        if (value < low || value > high)
            throw new BadTimeFormatException("the " + field + " of \"" + text + "\" must lie between " + low + " and " + high);
    }

    protected static void expect(String text, int at, char c) throws BadTimeFormatException {
        if (at >= text.length() || text.charAt(at) != c)
            throw new BadTimeFormatException("\"" + text + "\" needs '" + c + "' at position " + (at + 1));
    }
}
