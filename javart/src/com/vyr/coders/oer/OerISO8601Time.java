// DATE, TIME-OF-DAY, DATE-TIME and DURATION values under OER: in the structured form their
// settings fix or, when they fix none, as the ISO 8601 characters after a length determinant
// (X.696 treats such a value as a character string). The coders are those of TIME values
// (OerISO8601String); the useful time types are of local time, so their decoders of the time
// forms take no UTC flag.
package com.vyr.coders.oer;

import com.vyr.asn1.AbstractString;
import com.vyr.coders.DecoderException;
import com.vyr.coders.InputBitStream;

public final class OerISO8601Time extends OerISO8601String {
    private OerISO8601Time() {
    }

    public static void decodeHours(OerCoder coder, InputBitStream source, AbstractString value) throws DecoderException {
        decodeHours(coder, source, value, false);
    }

    public static void decodeHoursMinutes(OerCoder coder, InputBitStream source, AbstractString value) throws DecoderException {
        decodeHoursMinutes(coder, source, value, false);
    }

    public static void decodeTimeOfDay(OerCoder coder, InputBitStream source, AbstractString value) throws DecoderException {
        decodeTimeOfDay(coder, source, value, false);
    }

    public static void decodeTimeOfDayFraction(OerCoder coder, InputBitStream source, AbstractString value, int digits)
            throws DecoderException {
        decodeTimeOfDayFraction(coder, source, value, digits, false);
    }

    /** A date-time of the date code (1-3) and time code (1-8); see OerTimeForms.decodeDateTime. */
    public static void decodeDateTime(OerCoder coder, InputBitStream source, AbstractString value, int dateCode, int timeCode,
                                      int digits) throws DecoderException {
        decodeDateTime(coder, source, value, dateCode, timeCode, digits, false);
    }
}
