// UTCTime values (YYMMDDhhmm[ss](Z|+hhmm|-hhmm)).
package com.vyr.asn1;

public class UTCTime extends AbstractTime {
    /** The type object of this built-in type: the value of a type field that names it. */
    public static final ASN1Type _type = new ASN1Type("com.vyr.asn1", "UTCTime");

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

    /**
     * The text with its seconds: "YYMMDDhhmm" followed by the zone denotes the same time as
     * with seconds 00, and is given them; any other text as it stands.
     */
    public static String withSeconds(String text) {
        if (text == null || text.length() <= 10 || Character.isDigit(text.charAt(10))) return text;
        for (int i = 0; i < 10; i++)
            if (!Character.isDigit(text.charAt(i))) return text;
        return text.substring(0, 10) + "00" + text.substring(10);
    }

    /** Times that differ only in leaving out seconds 00 are equal. */
    @Override
    public boolean equals(Object other) {
        return other instanceof UTCTime && other.getClass() == getClass()
                && java.util.Objects.equals(withSeconds(((UTCTime) other).stringValue()), withSeconds(stringValue()));
    }

    @Override
    public int hashCode() {
        String text = withSeconds(stringValue());
        return text == null ? 0 : text.hashCode();
    }

    /** From the array {year, month, day, hour, minute, second, minDiff}. */
    public UTCTime(int[] components) {
        this(component(components, 0, 7), components[1], components[2], components[3], components[4], components[5],
                components[6]);
    }
}
