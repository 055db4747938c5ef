// UTCTime values (YYMMDDhhmm[ss](Z|+hhmm|-hhmm)).
package com.vyr.asn1;

public class UTCTime extends AbstractTime {
    public UTCTime() {
    }

    public UTCTime(String value) {
        super(value);
    }

    public UTCTime(char[] value) {
        super(new String(value));
    }

    /**
     * From its fields: the year (its last two digits are kept), the date, the time of day
     * and the difference from UTC in minutes (0: "Z").
     */
    public UTCTime(int year, int month, int day, int hour, int minute, int second, int minDiff) {
        super(dateAndTime(year, month, day, hour, minute, second, 2) + (minDiff == 0 ? "Z" : zone(minDiff)));
    }

    /** From the array {year, month, day, hour, minute, second, minDiff}. */
    public UTCTime(int[] components) {
        this(component(components, 0, 7), components[1], components[2], components[3], components[4], components[5],
                components[6]);
    }
}
