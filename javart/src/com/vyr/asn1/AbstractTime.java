// The base class of UTCTime and GeneralizedTime: the value is its text as in value notation.
package com.vyr.asn1;

public abstract class AbstractTime extends AbstractString {
    protected AbstractTime() {
    }

    protected AbstractTime(String value) {
        super(value);
    }

    /**
     * The time given its text, for constants written as text: the String constructors of
     * generated time classes declare the checked BadTimeFormatException, which a static
     * initializer cannot throw.
     */
    public static <T extends AbstractTime> T withText(T time, String value) {
        time.setValue(value);
        return time;
    }

    /** The time as the text that JSON and XML encodings carry: the value's own text. */
    public String formatTime() {
        return stringValue();
    }

    /** Two digits of a field after checking its range. */
    protected static String field(String name, int value, int low, int high, int digits) {
        if (value < low || value > high)
            throw new IllegalArgumentException("the " + name + " " + value + " is outside " + low + ".." + high);
        return String.format("%0" + digits + "d", value);
    }

    /** The time zone of a difference from UTC in minutes: "+hhmm" or "-hhmm". */
    protected static String zone(int minDiff) {
        int minutes = Math.abs(minDiff);
        field("time difference", minutes, 0, 18 * 60 + 59, 4);
        return (minDiff < 0 ? "-" : "+") + String.format("%02d%02d", minutes / 60, minutes % 60);
    }

    /** The date and time of day fields; the year with `yearDigits` digits. */
    protected static String dateAndTime(int year, int month, int day, int hour, int minute, int second, int yearDigits) {
        int yearLimit = yearDigits == 2 ? 99 : 9999;
        return field("year", yearDigits == 2 ? year % 100 : year, 0, yearLimit, yearDigits) + field("month", month, 1, 12, 2)
                + field("day", day, 1, 31, 2) + field("hour", hour, 0, 23, 2) + field("minute", minute, 0, 59, 2)
                + field("second", second, 0, 59, 2);
    }

    /** The component at the index of an array of components, which must have `count` at least. */
    protected static int component(int[] components, int index, int count) {
        if (components == null || components.length < count)
            throw new IllegalArgumentException("a time needs " + count + " components");
        return components[index];
    }

    @Override
    protected boolean allowed(int c) {
        return (c >= '0' && c <= '9') || c == 'Z' || c == '+' || c == '-' || c == '.' || c == ',';
    }
}
