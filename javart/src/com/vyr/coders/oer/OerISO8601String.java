// TIME values under OER: those whose property settings select none of the structured time
// encodings as their ISO 8601 characters after a length determinant (X.696 treats such a
// value as a character string), the others in the structured form the settings fix.
package com.vyr.coders.oer;

import com.vyr.asn1.AbstractString;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;

public class OerISO8601String {
    // Not made: the class holds static coders only (OerISO8601Time shares them).
    OerISO8601String() {
    }

    public static int encode(OerCoder coder, AbstractString value, OutputBitStream sink) throws EncoderException {
        return coder.encodeChars(value.stringValue(), -1, sink);
    }

    public static void decode(OerCoder coder, InputBitStream source, AbstractString value) throws DecoderException {
        String text = coder.decodeChars(source, -1);
        try {
            value.setValue(text);
        } catch (IllegalArgumentException e) {
            throw new DecoderException(e.getMessage(), e);
        }
    }

    // The structured forms that the type's property settings fix (X.696 with the encoding
    // types of X.691 32); see OerTimeForms. Each encoder returns the bits written.

    public static int encodeYear(OerCoder coder, AbstractString value, OutputBitStream sink) throws EncoderException {
        return OerTimeForms.encodeDate(coder, value, OerTimeForms.YEAR, sink);
    }

    public static int encodeYearMonth(OerCoder coder, AbstractString value, OutputBitStream sink) throws EncoderException {
        return OerTimeForms.encodeDate(coder, value, OerTimeForms.YEAR_MONTH, sink);
    }

    public static int encodeDate(OerCoder coder, AbstractString value, OutputBitStream sink) throws EncoderException {
        return OerTimeForms.encodeDate(coder, value, OerTimeForms.DATE, sink);
    }

    public static int encodeHours(OerCoder coder, AbstractString value, OutputBitStream sink) throws EncoderException {
        return OerTimeForms.encodeTime(coder, value, 1, 0, false, sink);
    }

    public static int encodeHoursDiff(OerCoder coder, AbstractString value, OutputBitStream sink) throws EncoderException {
        return OerTimeForms.encodeTime(coder, value, 1, 0, true, sink);
    }

    public static int encodeHoursMinutes(OerCoder coder, AbstractString value, OutputBitStream sink) throws EncoderException {
        return OerTimeForms.encodeTime(coder, value, 2, 0, false, sink);
    }

    public static int encodeHoursMinutesDiff(OerCoder coder, AbstractString value, OutputBitStream sink) throws EncoderException {
        return OerTimeForms.encodeTime(coder, value, 2, 0, true, sink);
    }

    public static int encodeTimeOfDay(OerCoder coder, AbstractString value, OutputBitStream sink) throws EncoderException {
        return OerTimeForms.encodeTime(coder, value, 3, 0, false, sink);
    }

    public static int encodeTimeOfDayDiff(OerCoder coder, AbstractString value, OutputBitStream sink) throws EncoderException {
        return OerTimeForms.encodeTime(coder, value, 3, 0, true, sink);
    }

    /** A time of day with a fraction of `digits` digits (both argument orders are in use). */
    public static int encodeTimeOfDayFraction(OerCoder coder, AbstractString value, OutputBitStream sink, int digits)
            throws EncoderException {
        return OerTimeForms.encodeTime(coder, value, 3, checkedDigits(digits), false, sink);
    }

    public static int encodeTimeOfDayFraction(OerCoder coder, AbstractString value, int digits, OutputBitStream sink)
            throws EncoderException {
        return OerTimeForms.encodeTime(coder, value, 3, checkedDigits(digits), false, sink);
    }

    public static int encodeTimeOfDayFractionDiff(OerCoder coder, AbstractString value, OutputBitStream sink, int digits)
            throws EncoderException {
        return OerTimeForms.encodeTime(coder, value, 3, checkedDigits(digits), true, sink);
    }

    public static int encodeTimeOfDayFractionDiff(OerCoder coder, AbstractString value, int digits, OutputBitStream sink)
            throws EncoderException {
        return OerTimeForms.encodeTime(coder, value, 3, checkedDigits(digits), true, sink);
    }

    public static int encodeDuration(OerCoder coder, AbstractString value, OutputBitStream sink) throws EncoderException {
        return OerTimeForms.encodeDuration(coder, value, sink);
    }

    public static void decodeYear(OerCoder coder, InputBitStream source, AbstractString value) throws DecoderException {
        OerTimeForms.decodeDate(coder, source, value, OerTimeForms.YEAR);
    }

    public static void decodeYearMonth(OerCoder coder, InputBitStream source, AbstractString value) throws DecoderException {
        OerTimeForms.decodeDate(coder, source, value, OerTimeForms.YEAR_MONTH);
    }

    public static void decodeDate(OerCoder coder, InputBitStream source, AbstractString value) throws DecoderException {
        OerTimeForms.decodeDate(coder, source, value, OerTimeForms.DATE);
    }

    public static void decodeHoursDiff(OerCoder coder, InputBitStream source, AbstractString value) throws DecoderException {
        OerTimeForms.decodeTime(coder, source, value, 1, 0, OerTimeForms.DIFF);
    }

    public static void decodeHoursMinutesDiff(OerCoder coder, InputBitStream source, AbstractString value) throws DecoderException {
        OerTimeForms.decodeTime(coder, source, value, 2, 0, OerTimeForms.DIFF);
    }

    public static void decodeTimeOfDayDiff(OerCoder coder, InputBitStream source, AbstractString value) throws DecoderException {
        OerTimeForms.decodeTime(coder, source, value, 3, 0, OerTimeForms.DIFF);
    }

    public static void decodeTimeOfDayFractionDiff(OerCoder coder, InputBitStream source, AbstractString value, int digits)
            throws DecoderException {
        OerTimeForms.decodeTime(coder, source, value, 3, checkedDigitsIn(digits), OerTimeForms.DIFF);
    }

    public static void decodeDuration(OerCoder coder, InputBitStream source, AbstractString value) throws DecoderException {
        OerTimeForms.decodeDuration(coder, source, value);
    }

    private static int checkedDigits(int digits) throws EncoderException {
        if (digits < 1 || digits > 18) throw new EncoderException("a time of day with " + digits + " fraction digits");
        return digits;
    }

    private static int checkedDigitsIn(int digits) throws DecoderException {
        if (digits < 1 || digits > 18) throw new DecoderException("a time of day with " + digits + " fraction digits");
        return digits;
    }

    // The local and UTC forms share their fields; `utc` gives the "Z" of the text.

    public static void decodeHours(OerCoder coder, InputBitStream source, AbstractString value, boolean utc) throws DecoderException {
        OerTimeForms.decodeTime(coder, source, value, 1, 0, utc ? OerTimeForms.UTC : OerTimeForms.LOCAL);
    }

    public static void decodeHoursMinutes(OerCoder coder, InputBitStream source, AbstractString value, boolean utc)
            throws DecoderException {
        OerTimeForms.decodeTime(coder, source, value, 2, 0, utc ? OerTimeForms.UTC : OerTimeForms.LOCAL);
    }

    public static void decodeTimeOfDay(OerCoder coder, InputBitStream source, AbstractString value, boolean utc)
            throws DecoderException {
        OerTimeForms.decodeTime(coder, source, value, 3, 0, utc ? OerTimeForms.UTC : OerTimeForms.LOCAL);
    }

    public static void decodeTimeOfDayFraction(OerCoder coder, InputBitStream source, AbstractString value, int digits, boolean utc)
            throws DecoderException {
        OerTimeForms.decodeTime(coder, source, value, 3, checkedDigitsIn(digits), utc ? OerTimeForms.UTC : OerTimeForms.LOCAL);
    }

    /** A date-time of the date code (1-3) and time code (1-8); see OerTimeForms.decodeDateTime. */
    public static void decodeDateTime(OerCoder coder, InputBitStream source, AbstractString value, int dateCode, int timeCode,
                                      int digits, boolean utc) throws DecoderException {
        OerTimeForms.decodeDateTime(coder, source, value, dateCode, timeCode, digits, utc);
    }
}
