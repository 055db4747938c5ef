// DATE-TIME values: YYYY-MM-DDThh:mm:ss.
package com.vyr.asn1;

import com.vyr.util.BadTimeFormatException;

public class ISO8601DateTime extends AbstractISO8601Time {
    public ISO8601DateTime() {
    }

    public ISO8601DateTime(int year, int month, int day, int hour, int minute, int second) {
        super(new ISO8601Date(year, month, day).stringValue() + "T"
                + new ISO8601TimeOfDay(hour, minute, second).stringValue());
    }

    public ISO8601DateTime(String value) throws BadTimeFormatException {
        super(parse(value));
    }

    private static String parse(String value) throws BadTimeFormatException {
        if (value == null || value.length() != 19) throw new BadTimeFormatException("a DATE-TIME is YYYY-MM-DDThh:mm:ss: \"" + value + "\"");
        new ISO8601Date(value.substring(0, 10));
        expect(value, 10, 'T');
        ISO8601TimeOfDay.parse(value.substring(11));
        return value;
    }
}
