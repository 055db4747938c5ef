// DATE values: YYYY-MM-DD.
package com.vyr.asn1;

import com.vyr.util.BadTimeFormatException;

public class ISO8601Date extends AbstractISO8601Time {
    public ISO8601Date() {
    }

    public ISO8601Date(int year, int month, int day) {
        super(String.format("%04d-%s-%s", year, two(month), two(day)));
        if (month < 1 || month > 12 || day < 1 || day > 31)
            throw new IllegalArgumentException("no date " + mValue);
    }

    public ISO8601Date(String value) throws BadTimeFormatException {
        super(parse(value));
    }

    private static String parse(String value) throws BadTimeFormatException {
        if (value == null || value.length() != 10) throw new BadTimeFormatException("a DATE is YYYY-MM-DD: \"" + value + "\"");
        digits(value, 0, 4);
        expect(value, 4, '-');
        check(value, "month", digits(value, 5, 2), 1, 12);
        expect(value, 7, '-');
        check(value, "day", digits(value, 8, 2), 1, 31);
        return value;
    }
}
