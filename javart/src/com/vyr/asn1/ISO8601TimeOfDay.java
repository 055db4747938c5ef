// TIME-OF-DAY values: hh:mm:ss.
package com.vyr.asn1;

import com.vyr.util.BadTimeFormatException;

public class ISO8601TimeOfDay extends AbstractISO8601Time {
    public ISO8601TimeOfDay() {
    }

    public ISO8601TimeOfDay(int hour, int minute, int second) {
        super(two(hour) + ":" + two(minute) + ":" + two(second));
        if (hour < 0 || hour > 24 || minute < 0 || minute > 59 || second < 0 || second > 60)
            throw new IllegalArgumentException("no time of day " + mValue);
    }

    public ISO8601TimeOfDay(String value) throws BadTimeFormatException {
        super(parse(value));
    }

    static String parse(String value) throws BadTimeFormatException {
        if (value == null || value.length() != 8) throw new BadTimeFormatException("a TIME-OF-DAY is hh:mm:ss: \"" + value + "\"");
        check(value, "hour", digits(value, 0, 2), 0, 24);
        expect(value, 2, ':');
        check(value, "minute", digits(value, 3, 2), 0, 59);
        expect(value, 5, ':');
        check(value, "second", digits(value, 6, 2), 0, 60);
        return value;
    }
}
