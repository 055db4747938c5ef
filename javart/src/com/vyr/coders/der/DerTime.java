// The canonical texts of UTCTime and GeneralizedTime under DER (X.690 11.7, 11.8): the time
// in UTC ending in "Z", the seconds always present, and for GeneralizedTime a fraction of a
// second after "." without trailing zeros (none at all when it is zero). A time with a
// difference from UTC is moved to UTC, across the day, month and year when it has to; a
// fraction of an hour or a minute becomes minutes and seconds. A local time (no zone) names
// no instant, so it has no DER form and is refused, as is text that is no time.
package com.vyr.coders.der;

import com.vyr.coders.EncoderException;
import java.math.BigDecimal;
import java.time.DateTimeException;
import java.time.LocalDateTime;

public final class DerTime {
    private DerTime() {
    }

    /** The first year of the UTCTime century window: YY 50-99 are 1950-1999, 00-49 2000-2049. */
    public static final int UTC_TIME_FIRST_YEAR = 1950;

    /** UTCTime: YYMMDDhhmm[ss] then "Z" or +hhmm / -hhmm, written as YYMMDDhhmmssZ in UTC. */
    public static String utcTime(String text) throws EncoderException {
        if (text == null) throw new EncoderException("a UTCTime without a value");
        Reader in = new Reader(text, "UTCTime");
        int yy = in.digits(2);
        int year = yy + (yy >= UTC_TIME_FIRST_YEAR % 100 ? UTC_TIME_FIRST_YEAR - UTC_TIME_FIRST_YEAR % 100
                                                         : UTC_TIME_FIRST_YEAR - UTC_TIME_FIRST_YEAR % 100 + 100);
        int month = in.digits(2), day = in.digits(2), hour = in.digits(2), minute = in.digits(2);
        int second = in.atDigit() ? in.digits(2) : 0;
        int offset = in.zone(true);
        if (!in.atEnd() || minute > 59 || second > 60) throw in.bad();
        Instant utc = Instant.of(in, year, month, day, hour, minute, second, offset);
        if (utc.time.getYear() < UTC_TIME_FIRST_YEAR || utc.time.getYear() > UTC_TIME_FIRST_YEAR + 99)
            throw new EncoderException("the UTCTime " + text + " is in " + utc.time.getYear()
                    + " in UTC, outside the years " + UTC_TIME_FIRST_YEAR + "-" + (UTC_TIME_FIRST_YEAR + 99)
                    + " that its two digits stand for");
        return two(utc.time.getYear() % 100) + utc.digits() + "Z";
    }

    /** GeneralizedTime: YYYYMMDDhh[mm[ss]][fraction] and "Z" or a difference, written in UTC. */
    public static String generalizedTime(String text) throws EncoderException {
        if (text == null) throw new EncoderException("a GeneralizedTime without a value");
        Reader in = new Reader(text, "GeneralizedTime");
        int year = in.digits(4), month = in.digits(2), day = in.digits(2), hour = in.digits(2);
        // The time of day in seconds after the hour: a fraction belongs to the last field given.
        BigDecimal seconds = BigDecimal.ZERO;
        int minute = 0, second = 0;
        if (in.atDigit()) {
            minute = in.digits(2);
            if (in.atDigit()) {
                second = in.digits(2);
                seconds = in.fraction();
            } else {
                seconds = in.fraction().multiply(BigDecimal.valueOf(60));
            }
        } else {
            seconds = in.fraction().multiply(BigDecimal.valueOf(3600));
        }
        int offset = in.zone(false);
        if (!in.atEnd()) throw in.bad();
        if (minute > 59 || second > 60) throw in.bad();
        // A fraction of an hour or minute: its whole minutes and seconds go to those fields.
        int whole = seconds.intValue();
        minute += whole / 60;
        second += whole % 60;
        BigDecimal fraction = seconds.subtract(BigDecimal.valueOf(whole));
        Instant utc = Instant.of(in, year, month, day, hour, minute, second, offset);
        if (utc.time.getYear() < 0 || utc.time.getYear() > 9999)
            throw new EncoderException("the GeneralizedTime " + text + " is in the year " + utc.time.getYear()
                    + " in UTC, which four digits cannot hold");
        StringBuilder out = new StringBuilder(String.format("%04d", utc.time.getYear())).append(utc.digits());
        if (fraction.signum() != 0) {
            String digits = fraction.stripTrailingZeros().toPlainString(); // "0.25"
            out.append('.').append(digits.substring(digits.indexOf('.') + 1));
        }
        return out.append('Z').toString();
    }

    private static String two(int value) {
        return value < 10 ? "0" + value : Integer.toString(value);
    }

    /** A time in UTC; a leap second (60) is kept beside the time, which cannot hold it. */
    private static final class Instant {
        final LocalDateTime time;
        final boolean leap;

        Instant(LocalDateTime time, boolean leap) {
            this.time = time;
            this.leap = leap;
        }

        /** The fields less the difference from UTC (minutes east of UTC). Minutes and seconds
         *  past their ranges, from a fraction of an hour or minute, carry over. */
        static Instant of(Reader in, int year, int month, int day, int hour, int minute, int second, int offset)
                throws EncoderException {
            if (hour > 23 || minute > 119 || second > 120) throw in.bad();
            boolean leap = second == 60 && minute <= 59;
            try {
                LocalDateTime local = LocalDateTime.of(year, month, day, hour, 0, 0);
                local = local.plusMinutes(minute).plusSeconds(leap ? 59 : second).minusMinutes(offset);
                return new Instant(local, leap);
            } catch (DateTimeException e) {
                throw in.bad();
            }
        }

        /** MMDDhhmmss of the time. */
        String digits() {
            return two(time.getMonthValue()) + two(time.getDayOfMonth()) + two(time.getHour()) + two(time.getMinute())
                    + two(leap ? 60 : time.getSecond());
        }
    }

    /** Reads the fields of a time's text. */
    private static final class Reader {
        final String text;
        final String type;
        int at = 0;

        Reader(String text, String type) {
            this.text = text;
            this.type = type;
        }

        EncoderException bad() {
            return new EncoderException("'" + text + "' is no " + type + " value that DER can write");
        }

        boolean atEnd() {
            return at == text.length();
        }

        boolean atDigit() {
            return at < text.length() && text.charAt(at) >= '0' && text.charAt(at) <= '9';
        }

        int digits(int count) throws EncoderException {
            int value = 0;
            for (int i = 0; i < count; ++i) {
                if (!atDigit()) throw bad();
                value = value * 10 + (text.charAt(at++) - '0');
            }
            return value;
        }

        /** A fraction after "." or ",", as a number below one; none is zero. */
        BigDecimal fraction() throws EncoderException {
            if (at >= text.length() || (text.charAt(at) != '.' && text.charAt(at) != ',')) return BigDecimal.ZERO;
            int start = ++at;
            while (atDigit()) ++at;
            if (at == start) throw bad();
            return new BigDecimal("0." + text.substring(start, at));
        }

        /** "Z" (0), or a difference in minutes east of UTC: +hhmm / -hhmm, and for
         *  GeneralizedTime also +hh / -hh. No zone at all is a local time. */
        int zone(boolean utcTime) throws EncoderException {
            if (at >= text.length())
                throw new EncoderException("the local time " + text + " has no DER form: DER writes a " + type
                        + " in UTC, and a local time's difference from UTC is not known");
            char c = text.charAt(at++);
            if (c == 'Z') return 0;
            if (c != '+' && c != '-') throw bad();
            int hours = digits(2);
            int minutes = utcTime || atDigit() ? digits(2) : 0;
            if (hours > 23 || minutes > 59) throw bad();
            int offset = hours * 60 + minutes;
            return c == '-' ? -offset : offset;
        }
    }
}
