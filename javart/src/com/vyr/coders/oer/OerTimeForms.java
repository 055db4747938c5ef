// The OER forms of the time types whose property settings fix one of the structured time
// encodings: X.696 encodes such a value as the OER encoding of the encoding type that
// X.691 32 maps it to. The fields, with their OER forms (X.696 10 and 11):
//   YEAR-ENCODING: a CHOICE (tags [0] to [3], one octet each) of immediate (2005..2020),
//     near-future (2021..2276), near-past (1749..2004), each in two octets, and remainder
//     (MIN..1748 | 2277..MAX), a length and two's complement octets; ANY-YEAR-ENCODING: an
//     unconstrained INTEGER, a length and two's complement octets;
//   month (1..12), day (1..31), hours (0..24), minutes (0..59), seconds (0..60): one octet;
//   a fraction (0..999, ..., 1000..MAX): extensible, so a length and two's complement octets;
//   TIME-DIFFERENCE: a presence octet for its OPTIONAL minutes, the sign (ENUMERATED, one
//     octet), hours (0..15) and minutes (1..59) in one octet each;
//   DURATION-INTERVAL-ENCODING: a presence octet for its eight OPTIONAL components (years,
//     months, weeks, days, hours, minutes, seconds, fractional part), then each component
//     present (extensible constraints: a length and two's complement octets), the fractional
//     part as its number of digits and its value.
// A value is its ISO 8601 text. The encoder reads the text with a cursor and writes the
// fields; the decoder reads the fields, checks each against its range and builds the text.
// A date-time's date part is the text before its "T", its time part the text after it.
package com.vyr.coders.oer;

import com.vyr.asn1.AbstractString;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.walk.DurationForm;
import com.vyr.coders.walk.TimeText;

final class OerTimeForms extends TimeText {
    /** The date forms: the year alone, year and month, year, month and day. */
    static final int YEAR = 1;
    static final int YEAR_MONTH = 2;
    static final int DATE = 3;

    /** The zones of a time of day: local time, UTC ("Z"), local time and its difference. */
    static final int LOCAL = 0;
    static final int UTC = 1;
    static final int DIFF = 2;

    /** The longest text a decoded value may have. */
    private static final int TEXT_MAX = 256;

    private final OerCoder coder;
    // encoder
    private OutputBitStream sink;
    // decoder
    private InputBitStream source;
    private StringBuilder out;

    private OerTimeForms(OerCoder coder) {
        this.coder = coder;
    }

    private static String textOf(AbstractString value) throws EncoderException {
        if (value == null || value.stringValue() == null) throw new EncoderException("no time value to encode");
        return value.stringValue();
    }

    // --- Entries ---------------------------------------------------------------------------

    /** The date part of the value (of a date or date-time) in the date form; the bits written. */
    static int encodeDate(OerCoder coder, AbstractString value, int form, OutputBitStream sink) throws EncoderException {
        String text = textOf(value);
        int t = text.indexOf('T');
        OerTimeForms forms = new OerTimeForms(coder);
        return forms.encode(text, 0, t < 0 ? text.length() : t, sink, () -> forms.encDate(form));
    }

    /**
     * The time part of the value (of a time of day or date-time): `parts` 1 to 3 (hours,
     * minutes, seconds), a fraction of `digits` digits when `digits` > 0, a time difference
     * when `diff`; the bits written.
     */
    static int encodeTime(OerCoder coder, AbstractString value, int parts, int digits, boolean diff, OutputBitStream sink)
            throws EncoderException {
        String text = textOf(value);
        int t = text.indexOf('T');
        OerTimeForms forms = new OerTimeForms(coder);
        return forms.encode(text, t < 0 ? 0 : t + 1, text.length(), sink, () -> forms.encTime(parts, digits, diff));
    }

    static int encodeDuration(OerCoder coder, AbstractString value, OutputBitStream sink) throws EncoderException {
        String text = textOf(value);
        OerTimeForms forms = new OerTimeForms(coder);
        return forms.encode(text, 0, text.length(), sink, forms::encDuration);
    }

    /** Reads a date of the form into the value. */
    static void decodeDate(OerCoder coder, InputBitStream source, AbstractString value, int form) throws DecoderException {
        OerTimeForms forms = new OerTimeForms(coder);
        forms.decode(source, value, () -> forms.decDate(form));
    }

    /** Reads a time of day of the form into the value. */
    static void decodeTime(OerCoder coder, InputBitStream source, AbstractString value, int parts, int digits, int zone)
            throws DecoderException {
        OerTimeForms forms = new OerTimeForms(coder);
        forms.decode(source, value, () -> forms.decTime(parts, digits, zone));
    }

    /**
     * Reads a date-time into the value: the date form `dateCode` (1 year, 2 year and month, 3
     * date; a year of any size is told from a four-digit one by its first octet), the
     * time form `timeCode` (1 hours, 2 hours and difference, 3 minutes, 4 minutes and
     * difference, 5 time of day, 6 time of day and difference, 7 with a fraction of `digits`
     * digits, 8 with a fraction and a difference), UTC when `utc`.
     */
    static void decodeDateTime(OerCoder coder, InputBitStream source, AbstractString value, int dateCode, int timeCode,
                               int digits, boolean utc) throws DecoderException {
        if (dateCode < 1 || dateCode > 3 || timeCode < 1 || timeCode > 8)
            throw new DecoderException("no date-time form " + dateCode + "/" + timeCode);
        int parts = timeCode <= 2 ? 1 : timeCode <= 4 ? 2 : 3;
        boolean diff = timeCode == 2 || timeCode == 4 || timeCode == 6 || timeCode == 8;
        int fraction = timeCode >= 7 ? Math.max(digits, 1) : 0;
        int zone = diff ? DIFF : utc ? UTC : LOCAL;
        OerTimeForms forms = new OerTimeForms(coder);
        forms.decode(source, value, () -> {
            forms.decDate(dateCode);
            forms.put('T');
            forms.decTime(parts, fraction, zone);
        });
    }

    static void decodeDuration(OerCoder coder, InputBitStream source, AbstractString value) throws DecoderException {
        OerTimeForms forms = new OerTimeForms(coder);
        forms.decode(source, value, forms::decDuration);
    }

    // --- Encoder ---------------------------------------------------------------------------

    private interface Writer {
        void write() throws Failure, EncoderException;
    }

    private int encode(String text, int from, int to, OutputBitStream sink, Writer writer) throws EncoderException {
        this.sink = sink;
        readFrom(text, from, to);
        long start = sink.bitsWritten();
        try {
            writer.write();
            // Text left over would be lost: the value is not of the form.
            if (p != end) throw bad();
        } catch (Failure f) {
            throw new EncoderException("the time value \"" + text + "\" " + f.getMessage());
        }
        return (int) (sink.bitsWritten() - start);
    }

    /** A field of a constrained INTEGER (lb..ub) with lb >= 0: one, two or four octets. */
    private void putFixed(long value, long lb, long ub, String field) throws Failure {
        if (value < lb || value > ub) throw bad(field, value);
        int n = ub <= 0xFF ? 1 : ub <= 0xFFFF ? 2 : 4;
        coder.writeInt(sink, n, value);
    }

    private void putSigned(long value) {
        coder.encodeUnrestrictedSignedInteger(value, sink);
    }

    private void encYear() throws Failure {
        boolean negative = false;
        boolean signed = false;
        if (at(p) == '+' || at(p) == '-') {
            signed = at(p) == '+';
            negative = at(p) == '-';
            ++p;
        }
        int[] count = new int[1];
        long value = takeDigitRun(count, 0x7FFFFFFFL);
        if (count[0] < 4) throw bad();
        long year = negative ? -value : value;
        // A year of more than four digits, or one written with "+", is of any size
        // (ANY-YEAR-ENCODING); a year of four digits (negative ones too) is a YEAR-ENCODING.
        if (signed || count[0] > 4) {
            putSigned(year);
        } else if (year >= 2005 && year <= 2020) {
            sink.write(0x80);
            putFixed(year, 2005, 2020, "year");
        } else if (year >= 2021 && year <= 2276) {
            sink.write(0x81);
            putFixed(year, 2021, 2276, "year");
        } else if (year >= 1749 && year <= 2004) {
            sink.write(0x82);
            putFixed(year, 1749, 2004, "year");
        } else {
            sink.write(0x83);
            putSigned(year);
        }
    }

    private void encDate(int form) throws Failure {
        encYear();
        if (form >= YEAR_MONTH) {
            expect('-');
            putFixed(takeDigits(2), 1, 12, "month");
        }
        if (form >= DATE) {
            expect('-');
            putFixed(takeDigits(2), 1, 31, "day");
        }
    }

    private void encTimeDiff() throws Failure {
        if (at(p) != '+' && at(p) != '-') throw bad();
        boolean negative = at(p) == '-';
        ++p;
        int hours = takeDigits(2);
        int minutes = 0;
        if (at(p) == ':') {
            ++p;
            minutes = takeDigits(2);
        }
        if (hours > 15) throw bad("time difference in hours", hours);
        if (minutes > 59) throw bad("time difference in minutes", minutes);
        sink.write(minutes > 0 ? 0x80 : 0x00);
        sink.write(negative ? 1 : 0);
        putFixed(hours, 0, 15, "time difference in hours");
        if (minutes > 0) putFixed(minutes, 1, 59, "time difference in minutes");
    }

    private void encTime(int parts, int digits, boolean diff) throws Failure {
        putFixed(takeDigits(2), 0, 24, "hour");
        if (parts >= 2) {
            expect(':');
            putFixed(takeDigits(2), 0, 59, "minute");
        }
        if (parts >= 3) {
            expect(':');
            putFixed(takeDigits(2), 0, 60, "second");
        }
        if (digits > 0) {
            if (at(p) != '.' && at(p) != ',') throw bad();
            ++p;
            int[] count = new int[1];
            long fraction = takeDigitRun(count, Long.MAX_VALUE / 10);
            if (count[0] != digits) throw bad();
            putSigned(fraction);
        }
        if (diff)
            encTimeDiff();
        else if (at(p) == 'Z')
            ++p;
    }

    // "PnYnMnDTnHnMnS" or "PnW": the presence mask, then each component present and the
    // fraction's digit count and value as numbers of their own.
    private void encDuration() throws Failure {
        DurationForm d = DurationForm.parse(text, p, end);
        if (d == null) throw bad();
        p = d.end;
        sink.write(d.mask);
        for (int i = 0; i < 7; ++i)
            if ((d.mask & DurationForm.MASKS[i]) != 0) putSigned(d.values[i]);
        if ((d.mask & DurationForm.MASK_FRACTION) != 0) {
            putSigned(d.fractionDigits);
            putSigned(d.fraction);
        }
    }

    // --- Decoder ---------------------------------------------------------------------------

    private interface Reader {
        void read() throws Failure, DecoderException;
    }

    private void decode(InputBitStream source, AbstractString value, Reader reader) throws DecoderException {
        if (value == null) throw new DecoderException("no time value to decode into");
        this.source = source;
        this.out = new StringBuilder();
        try {
            reader.read();
        } catch (Failure f) {
            throw new DecoderException(com.vyr.util.ExceptionDescriptor._inval_enc, null, "a time value that " + f.getMessage());
        }
        try {
            value.setValue(out.toString());
        } catch (IllegalArgumentException e) {
            throw new DecoderException(e.getMessage(), e);
        }
    }

    private void put(String piece) throws Failure {
        if (out.length() + piece.length() > TEXT_MAX) throw new Failure("is longer than " + TEXT_MAX + " characters");
        out.append(piece);
    }

    private void put(char c) throws Failure {
        put(String.valueOf(c));
    }

    /** A number of at least `count` digits, with leading zeros. */
    private void putNumber(int count, long value) throws Failure {
        StringBuilder digitsText = new StringBuilder(Long.toString(value));
        while (digitsText.length() < count) digitsText.insert(0, '0');
        put(digitsText.toString());
    }

    private int octet() throws DecoderException {
        if (source.bitsLeft() < 8) throw new DecoderException(com.vyr.util.ExceptionDescriptor._inval_enc, null, "the time value ends early");
        return (int) source.readBits(8);
    }

    /** A field of a constrained INTEGER (lb..ub), read in the octets its bounds give. */
    private long getFixed(long lb, long ub, String field) throws DecoderException, Failure {
        int n = ub <= 0xFF ? 1 : ub <= 0xFFFF ? 2 : 4;
        long value = coder.decodeNonNegativeBinaryInteger(source, n, false);
        if (value < lb || value > ub) throw new Failure("has the " + field + " " + value + ", outside " + lb + ".." + ub);
        return value;
    }

    private long getSigned() throws DecoderException {
        return coder.decodeUnrestrictedSignedInteger(source);
    }

    // The first octet tells a YEAR-ENCODING (a tag [0] to [3]) from an ANY-YEAR-ENCODING (the
    // length of its integer, 1 to 127).
    private void decYear() throws DecoderException, Failure {
        int first = octet();
        long year;
        if (first >= 0x01 && first <= 0x7F) {
            if (first > 8) throw new Failure("has a year of " + first + " octets");
            long value = 0;
            for (int i = 0; i < first; ++i) {
                int b = octet();
                value = i == 0 ? (byte) b : (value << 8) | b;
            }
            if (value < -0x7FFFFFFFL || value > 0x7FFFFFFFL) throw new Failure("has the year " + value);
            put(value < 0 ? '-' : '+');
            putNumber(5, Math.abs(value));
            return;
        }
        switch (first) {
        case 0x80: year = getFixed(2005, 2020, "year"); break;
        case 0x81: year = getFixed(2021, 2276, "year"); break;
        case 0x82: year = getFixed(1749, 2004, "year"); break;
        case 0x83:
            year = getSigned();
            if (year >= 1749 && year <= 2276) throw new Failure("has the year " + year + " as a remainder");
            break;
        default: throw new Failure("has no year form of the tag octet " + first);
        }
        if (year < -9999 || year > 9999) throw new Failure("has the year " + year + ", not of four digits");
        if (year < 0) put('-');
        putNumber(4, Math.abs(year));
    }

    private void decDate(int form) throws DecoderException, Failure {
        decYear();
        if (form >= YEAR_MONTH) {
            put('-');
            putNumber(2, getFixed(1, 12, "month"));
        }
        if (form >= DATE) {
            put('-');
            putNumber(2, getFixed(1, 31, "day"));
        }
    }

    private void decTimeDiff() throws DecoderException, Failure {
        int presence = octet();
        if ((presence & 0x7F) != 0) throw new Failure("has padding bits set in a time difference");
        long sign = octet();
        if (sign > 1) throw new Failure("has the time difference sign " + sign);
        put(sign == 1 ? '-' : '+');
        putNumber(2, getFixed(0, 15, "time difference in hours"));
        if ((presence & 0x80) != 0) {
            put(':');
            putNumber(2, getFixed(1, 59, "time difference in minutes"));
        }
    }

    private static long pow10(int n) {
        long p = 1;
        for (int i = 0; i < n; ++i) p *= 10;
        return p;
    }

    private void decTime(int parts, int digits, int zone) throws DecoderException, Failure {
        putNumber(2, getFixed(0, 24, "hour"));
        if (parts >= 2) {
            put(':');
            putNumber(2, getFixed(0, 59, "minute"));
        }
        if (parts >= 3) {
            put(':');
            putNumber(2, getFixed(0, 60, "second"));
        }
        if (digits > 0) {
            long fraction = getSigned();
            // Negative, or more digits than the fraction has, cannot be written back.
            if (fraction < 0 || (digits < 19 && fraction >= pow10(digits))) throw new Failure("has a fraction of " + fraction);
            put('.');
            putNumber(digits, fraction);
        }
        if (zone == UTC) put('Z');
        if (zone == DIFF) decTimeDiff();
    }

    private long durationNumber(long max) throws DecoderException, Failure {
        long value = getSigned();
        if (value < 0 || value > max) throw new Failure("has a duration component of " + value);
        return value;
    }

    private void decDuration() throws DecoderException, Failure {
        int mask = octet();
        if (!DurationForm.maskHasForm(mask)) throw new Failure("has no duration of ISO 8601's forms");
        long[] values = new long[7];
        for (int i = 0; i < 7; ++i)
            if ((mask & DurationForm.MASKS[i]) != 0) values[i] = durationNumber(0xFFFFFFFFL);
        long count = 0;
        long fraction = 0;
        if ((mask & DurationForm.MASK_FRACTION) != 0) {
            count = durationNumber(20);
            if (count == 0) throw new Failure("has a fraction of no digits");
            fraction = durationNumber(0xFFFFFFFFL);
            if (count < 19 && fraction >= pow10((int) count)) throw new Failure("has a fraction of " + fraction);
        }
        try {
            put(DurationForm.text(mask, values, (int) count, fraction));
        } catch (IllegalArgumentException e) {
            throw new Failure(e.getMessage());
        }
    }
}
