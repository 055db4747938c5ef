// GeneralizedTime values (YYYYMMDDhh[mm[ss[.fff]]] with Z, a difference or local time).
package com.vyr.asn1;

public class GeneralizedTime extends AbstractTime {
    /** The type object of this built-in type: the value of a type field that names it. */
    public static final ASN1Type _type = new ASN1Type("com.vyr.asn1", "GeneralizedTime");

    public GeneralizedTime() {
    }

    public GeneralizedTime(String value) {
        super(value);
    }

    public GeneralizedTime(char[] value) {
        super(new String(value));
    }

    /**
     * From its fields: the date, the time of day, the difference from UTC in minutes, the
     * milliseconds (0: none written) and whether the time is UTC ("Z"); a local time with
     * a difference of 0 has no zone.
     */
    public GeneralizedTime(int year, int month, int day, int hour, int minute, int second, int minDiff,
            int millisecond, boolean isUTCTime) {
        super(dateAndTime(year, month, day, hour, minute, second, 4)
                + (millisecond != 0 ? "." + field("millisecond", millisecond, 0, 999, 3) : "")
                + (isUTCTime ? "Z" : minDiff != 0 ? zone(minDiff) : ""));
    }

    /** From the array {year, month, day, hour, minute, second, minDiff, millisecond}. */
    public GeneralizedTime(int[] components, boolean isUTCTime) {
        this(component(components, 0, 8), components[1], components[2], components[3], components[4], components[5],
                components[6], components[7], isUTCTime);
    }
}
