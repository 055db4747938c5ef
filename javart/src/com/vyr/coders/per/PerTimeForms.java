// The PER forms of the time types (X.691 32): a time value is its ISO 8601 text, and each
// combination of property settings has an encoding type of its own (CENTURY-ENCODING,
// YEAR-ENCODING, DATE-ENCODING, TIME-OF-DAY-ENCODING, the forms with a fraction or a time
// difference, DATE-TIME-ENCODING, the interval and recurring-interval forms, and the
// generic MIXED-ENCODING for a TIME type whose settings are not fixed). The type's form is
// a row number: 0 the generic form, 1-14 the date forms, 15-32 the time-of-day forms, 33
// date and time, 34-43 the intervals, 44-53 the recurring intervals. The encoder reads the
// text with a cursor and writes the form's fields; the decoder reads the fields and builds
// the text, checking each field's range before it writes it, so that damaged input never
// gives a text wider than its field.
package com.vyr.coders.per;

import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.walk.DurationForm;
import com.vyr.coders.walk.TimeText;

final class PerTimeForms extends TimeText {
    /** The longest text a decoded value may have. */
    static final int TEXT_MAX = 256;
    /** The rows: 0 generic, 1-14 dates, 15-32 times, 33 date-time, 34-53 intervals. */
    static final int ROWS = 54;

    // The remembered time difference of an interval: the next one is the start's, or one is known.
    private static final int DIFF_FIRST = 1;
    private static final int DIFF_KNOWN = 2;

    private final PerCoder coder;
    private final int row;
    private final int dateRow;
    private final int timeRow;
    private int digits;
    // encoder
    private OutputBitStream sink;
    // decoder
    private InputBitStream source;
    private StringBuilder out;
    // an interval's remembered time difference
    private int diffState;
    private int diffHours;
    private int diffMinutes;
    private boolean diffNegative;

    /** The form's row, the rows of its date and time parts, and its fraction digits (at least 1). */
    PerTimeForms(PerCoder coder, int row, int dateRow, int timeRow, int digits) {
        this.coder = coder;
        this.row = row;
        this.dateRow = dateRow;
        this.timeRow = timeRow;
        this.digits = digits > 0 ? digits : 1;
    }

    /** The form of a time type from its descriptor (a TimeInfo, or null: the generic form). */
    static PerTimeForms of(PerCoder coder, Object info, int fallbackRow, int fallbackDate, int fallbackTime) {
        int row = fallbackRow;
        int date = fallbackDate;
        int time = fallbackTime;
        int digits = 1;
        if (info instanceof com.vyr.metadata.TimeInfo) {
            com.vyr.metadata.TimeInfo t = (com.vyr.metadata.TimeInfo) info;
            if (t.perTimeInfo instanceof com.vyr.metadata.PERTime) {
                com.vyr.metadata.PERTime form = (com.vyr.metadata.PERTime) t.perTimeInfo;
                row = form.first;
                date = form.second;
                time = form.third;
            }
            if (t.settings instanceof com.vyr.metadata.TimeSettings)
                digits = ((com.vyr.metadata.TimeSettings) t.settings).second;
        }
        return new PerTimeForms(coder, row, date, time, digits);
    }

    // --- Encoder -------------------------------------------------------------------------------

    /** Writes the text in the form; the bits written. */
    int encode(String value, OutputBitStream sink) throws EncoderException {
        if (value == null) throw new EncoderException("no time value to encode");
        this.sink = sink;
        readFrom(value, 0, value.length());
        long start = sink.bitsWritten();
        try {
            if (row == 0)
                encGeneric();
            else
                encRow(row);
            // Text left over would be lost: the value is not of the form.
            if (p != end) throw bad();
        } catch (Failure f) {
            throw new EncoderException("the time value \"" + text + "\" " + f.getMessage());
        }
        return (int) (sink.bitsWritten() - start);
    }

    private void putBit(boolean bit) {
        sink.writeBit(bit);
    }

    private void putField(long value, long lb, long ub) throws Failure {
        try {
            coder.encodeConstrainedWholeNumber(value, lb, ub, sink);
        } catch (EncoderException e) {
            throw new Failure(e.getMessage());
        }
    }

    private void putUnconstrained(long value) throws Failure {
        try {
            coder.encodeUnconstrainedWholeNumber(value, sink);
        } catch (EncoderException e) {
            throw new Failure(e.getMessage());
        }
    }

    private void putIndex(int value, int width) {
        sink.writeBits(value, width);
    }

    private long takeYear(boolean any) throws Failure {
        boolean negative = false;
        if (at(p) == '+' || at(p) == '-') negative = text.charAt(p++) == '-';
        int[] count = new int[1];
        long value = takeDigitRun(count, 0x80000000L);
        if (count[0] < 4 || (!any && count[0] != 4)) throw bad("year", value);
        long year = negative ? -value : value;
        if (year > Integer.MAX_VALUE - 1) throw bad("year", year);
        return year;
    }

    // YEAR-ENCODING: a CHOICE of immediate (2005..2020), near-future (2021..2276), near-past
    // (1749..2004) and remainder years; ANY-YEAR-ENCODING: an unconstrained number.
    private void encYear(boolean any) throws Failure {
        long year = takeYear(any);
        if (any) {
            putUnconstrained(year);
            return;
        }
        if (year >= 2005 && year <= 2020) {
            putIndex(0, 2);
            putField(year, 2005, 2020);
        } else if (year >= 2021 && year <= 2276) {
            putIndex(1, 2);
            putField(year, 2021, 2276);
        } else if (year >= 1749 && year <= 2004) {
            putIndex(2, 2);
            putField(year, 1749, 2004);
        } else {
            putIndex(3, 2);
            putUnconstrained(year);
        }
    }

    private void encCentury(boolean any) throws Failure {
        if (!any) {
            int century = takeDigits(2);
            expect('C');
            putField(century, 0, 99);
            return;
        }
        boolean negative = false;
        if (at(p) == '+' || at(p) == '-') negative = text.charAt(p++) == '-';
        int[] count = new int[1];
        long value = takeDigitRun(count, 0x80000000L);
        long century = negative ? -value : value;
        if (count[0] < 2 || at(p) != 'C' || century > Integer.MAX_VALUE) throw bad("century", century);
        ++p;
        putUnconstrained(century);
    }

    private int takeDateField(int count, int min, int max, String field) throws Failure {
        int value = takeDigits(count);
        if (value < min || value > max) throw bad(field, value);
        return value;
    }

    private void encDate(int r) throws Failure {
        if (r <= 2) {
            encCentury(r == 2);
            return;
        }
        encYear(r % 2 == 0);
        switch ((r - 3) / 2) {
        case 0: // year
            break;
        case 1: // year and month
            expect('-');
            putField(takeDateField(2, 1, 12, "month"), 1, 12);
            break;
        case 2: { // year, month and day
            expect('-');
            int month = takeDateField(2, 1, 12, "month");
            expect('-');
            int day = takeDateField(2, 1, 31, "day");
            putField(month, 1, 12);
            putField(day, 1, 31);
            break;
        }
        case 3: // year and day of the year
            expect('-');
            putField(takeDateField(3, 1, 366, "day"), 1, 366);
            break;
        default: // year and week, and day of the week
            expect('-');
            expect('W');
            putField(takeDateField(2, 1, 53, "week"), 1, 53);
            if (r >= 13) {
                expect('-');
                putField(takeDateField(1, 1, 7, "day"), 1, 7);
            }
            break;
        }
    }

    // The fraction of `digits` digits, as INTEGER (0..999, ..., 1000..MAX).
    private void encFraction() throws Failure {
        if (at(p) != '.' && at(p) != ',') throw bad();
        ++p;
        int[] count = new int[1];
        long value = takeDigitRun(count, Long.MAX_VALUE / 10);
        if (count[0] != digits) throw bad();
        if (value <= 999) {
            putBit(false);
            putField(value, 0, 999);
        } else {
            putBit(true);
            putUnconstrained(value);
        }
    }

    // TIME-DIFFERENCE: the presence bit of the minutes, the sign, hours (0..15), minutes (1..59).
    private void encTimeDiff() throws Failure {
        boolean negative = false;
        int hours = 0;
        int minutes = 0;
        if (at(p) == '+' || at(p) == '-') {
            negative = text.charAt(p++) == '-';
            hours = takeDigits(2);
            if (at(p) == ':') {
                ++p;
                minutes = takeDigits(2);
            }
        } else if (diffState == DIFF_KNOWN) {
            negative = diffNegative;
            hours = diffHours;
            minutes = diffMinutes;
        } else {
            throw bad();
        }
        if (hours > 15) throw bad("time difference in hours", negative ? -hours : hours);
        if (minutes > 59) throw bad("time difference in minutes", minutes);
        putBit(minutes > 0);
        putBit(negative);
        putField(hours, 0, 15);
        if (minutes > 0) putField(minutes, 1, 59);
        if (diffState == DIFF_FIRST) {
            diffHours = hours;
            diffMinutes = minutes;
            diffNegative = negative;
            diffState = DIFF_KNOWN;
        }
    }

    // Rows 15-32: the number of time parts (1-3), the zone (0 local, 1 UTC, 2 difference) and
    // whether a fraction follows the last part.
    private static int parts(int r) {
        return (r - (r >= 24 ? 24 : 15)) / 3 + 1;
    }

    private static int zone(int r) {
        return (r - (r >= 24 ? 24 : 15)) % 3;
    }

    private void encTime(int r) throws Failure {
        int hours = takeDigits(2);
        if (hours > 24) throw bad("hour", hours);
        putField(hours, 0, 24);
        if (parts(r) >= 2) {
            expect(':');
            int minutes = takeDigits(2);
            if (minutes > 59) throw bad("minute", minutes);
            putField(minutes, 0, 59);
        }
        if (parts(r) >= 3) {
            expect(':');
            int seconds = takeDigits(2);
            if (seconds > 60) throw bad("second", seconds);
            putField(seconds, 0, 60);
        }
        if (r >= 24) encFraction();
        if (zone(r) == 1) expect('Z');
        if (zone(r) == 2) encTimeDiff();
    }

    private void encRecurrence() throws Failure {
        expect('R');
        if (at(p) == '/') {
            ++p;
            putBit(false);
            return;
        }
        if (!isDigit(at(p)) || at(p) == '0') throw bad();
        int[] count = new int[1];
        long number = takeDigitRun(count, Long.MAX_VALUE / 10);
        expect('/');
        putBit(true);
        putUnconstrained(number);
    }

    // The upper bounds of the roots of DURATION-INTERVAL-ENCODING's components, in the order of
    // their presence bits.
    private static final int[] UPPER = {31, 15, 63, 31, 31, 63, 63};

    // An extensible constrained INTEGER (lb..ub, ..., ub+1..MAX).
    private void encDurationNumber(long value, long lb, long ub) throws Failure {
        if (value < 0) throw bad("duration component", value);
        if (value >= lb && value <= ub) {
            putBit(false);
            putField(value, lb, ub);
        } else {
            putBit(true);
            putUnconstrained(value);
        }
    }

    // A duration "PnYnMnDTnHnMnS" or "PnW": the presence bits, then each component present and
    // the fraction's digit count and value.
    private void encDuration() throws Failure {
        DurationForm d = DurationForm.parse(text, p, end);
        if (d == null) throw bad();
        p = d.end;
        putIndex(d.mask, 8);
        for (int i = 0; i < 7; ++i)
            if ((d.mask & DurationForm.MASKS[i]) != 0) encDurationNumber(d.values[i], 0, UPPER[i]);
        if ((d.mask & DurationForm.MASK_FRACTION) != 0) {
            encDurationNumber(d.fractionDigits, 1, 3);
            encDurationNumber(d.fraction, 0, 999);
        }
    }

    private int dateRowOfParts() throws Failure {
        if (dateRow < 1 || dateRow > 14) throw new Failure("has no date form in its type");
        return dateRow;
    }

    private int timeRowOfParts() throws Failure {
        if (timeRow < 15 || timeRow > 32) throw new Failure("has no time-of-day form in its type");
        return timeRow;
    }

    // The parts of rows 33-43: 'd' date, 't' time, 'x' date and time, 'p' duration.
    private static final String[] ROW_PARTS = {"x", "d/d", "t/t", "x/x", "p", "d/p", "t/p", "x/p", "p/d", "p/t", "p/x"};

    private void encPart(char part) throws Failure {
        switch (part) {
        case 'd': encDate(dateRowOfParts()); break;
        case 't': encTime(timeRowOfParts()); break;
        case 'p': encDuration(); break;
        default:
            encDate(dateRowOfParts());
            expect('T');
            encTime(timeRowOfParts());
            break;
        }
    }

    private void encRow(int r) throws Failure {
        if (r >= 1 && r <= 14) {
            encDate(r);
            return;
        }
        if (r >= 15 && r <= 32) {
            encTime(r);
            return;
        }
        if (r >= 44 && r < ROWS) {
            encRecurrence();
            r -= 10;
        }
        if (r < 33 || r > 43) throw new Failure("has a type whose PER form is unknown (" + r + ")");
        // A START-END interval of times takes the start's time difference for the end.
        if (r == 35 || r == 36) diffState = DIFF_FIRST;
        for (char part : ROW_PARTS[r - 33].toCharArray()) {
            if (part == '/')
                expect('/');
            else
                encPart(part);
        }
        diffState = 0;
    }

    // --- Generic form (MIXED-ENCODING) ------------------------------------------------------

    private int digitRun(int from) {
        int n = 0;
        while (isDigit(at(from + n))) ++n;
        return n;
    }

    // A part is date-like when it starts with a sign or with at least 4 digits, or when the
    // text has a "C" (a century).
    private boolean dateLike(int part) {
        return at(part) == '+' || at(part) == '-' || digitRun(part) >= 4 || text.indexOf('C') >= 0;
    }

    private void encDatePart(boolean part) throws Failure {
        int q = p;
        boolean any = false;
        if (at(q) == '+' || at(q) == '-') {
            any = true;
            ++q;
        }
        int n = digitRun(q);
        if (n > 4) any = true;
        q += n;
        int r = 3;
        if (at(q) == 'C') {
            r = 1;
        } else if (at(q) == '-' && at(q + 1) == 'W') {
            if (!isDigit(at(q + 2)) || !isDigit(at(q + 3))) throw bad();
            if (at(q + 4) == '-') {
                if (!isDigit(at(q + 5))) throw bad();
                r = 13;
            } else {
                r = 11;
            }
        } else if (at(q) == '-') {
            int m = digitRun(q + 1);
            if (m == 2)
                r = at(q + 3) == '-' ? 7 : 5;
            else if (m == 3)
                r = 9;
            else
                throw bad();
        }
        if (any) ++r;
        putIndex(r - 1, part ? 4 : 6);
        encDate(r);
    }

    private void encTimeDigits(long count) throws Failure {
        try {
            coder.encodeSemiconstrainedWholeNumber(count, 1, sink);
        } catch (EncoderException e) {
            throw new Failure(e.getMessage());
        }
    }

    private void encTimePart(boolean part) throws Failure {
        int len = text.length() - p;
        if (len < 2) throw bad();
        int parts = 1;
        int i = 2;
        if (i < len && at(p + i) == ':') {
            parts = 2;
            i = 5;
            if (i < len && at(p + i) == ':') {
                parts = 3;
                i = 8;
            }
        }
        if (i > len) throw bad();
        int zone = 0;
        boolean fraction = false;
        int count = 0;
        char c = at(p + i);
        if (c == 'Z') {
            zone = 1;
        } else if (c == '+' || c == '-') {
            zone = 2;
        } else if (c == '.' || c == ',') {
            fraction = true;
            count = digitRun(p + i + 1);
            if (count == 0 || count > 20) throw bad();
            char next = at(p + i + 1 + count);
            zone = next == 'Z' ? 1 : (next == '+' || next == '-') ? 2 : 0;
        }
        // The end of an interval whose start had a time difference takes it over.
        if (zone == 0 && diffState == DIFF_KNOWN) zone = 2;
        int r = (fraction ? 24 : 15) + (parts - 1) * 3 + zone;
        if (part) {
            putIndex(fraction ? 1 : 0, 1);
            if (fraction) encTimeDigits(count);
            putIndex(r - 15, 5);
        } else {
            putIndex(r - 1, 6);
            if (fraction) encTimeDigits(count);
        }
        if (fraction) digits = count;
        encTime(r);
    }

    private void encDateTimePart() throws Failure {
        encDatePart(true);
        expect('T');
        encTimePart(true);
    }

    // The parts of rows 34-43 in text order.
    private static final String[] INTERVAL_PARTS = {"d/d", "t/t", "x/x", "p", "d/p", "t/p", "x/p", "p/d", "p/t", "p/x"};

    private void encInterval(int from, boolean recurring) throws Failure {
        String rest = text.substring(from);
        int slash = rest.indexOf('/');
        boolean hasP = rest.indexOf('P') >= 0;
        int r;
        if (slash < 0) {
            if (!rest.startsWith("P")) throw bad();
            r = 37;
        } else if (!rest.startsWith("P")) {
            int t = rest.indexOf('T');
            if (!hasP)
                r = t >= 0 ? 36 : dateLike(from) ? 34 : 35;
            else
                r = (t >= 0 && t < slash) ? 40 : dateLike(from) ? 38 : 39;
        } else {
            String end = rest.substring(slash + 1);
            if (end.indexOf('T') >= 0)
                r = 43;
            else if (dateLike(from + slash + 1) && end.indexOf(':') < 0)
                r = 41;
            else
                r = 42;
        }
        putIndex(r - 1 + (recurring ? 10 : 0), 6);
        if (recurring) encRecurrence();
        if (r == 35 || r == 36) diffState = DIFF_FIRST;
        for (char part : INTERVAL_PARTS[r - 34].toCharArray()) {
            switch (part) {
            case '/': expect('/'); break;
            case 'd': encDatePart(true); break;
            case 't': encTimePart(true); break;
            case 'x': encDateTimePart(); break;
            default: encDuration(); break;
            }
        }
        diffState = 0;
    }

    private void encGeneric() throws Failure {
        diffState = 0;
        if (at(0) == 'R') {
            int slash = text.indexOf('/');
            if (slash < 0) throw bad();
            encInterval(slash + 1, true);
        } else if (text.indexOf('/') >= 0 || at(0) == 'P') {
            encInterval(0, false);
        } else if (text.indexOf('T') >= 0) {
            putIndex(32, 6);
            encDateTimePart();
        } else if (dateLike(0)) {
            encDatePart(false);
        } else {
            encTimePart(false);
        }
    }

    // --- Decoder -------------------------------------------------------------------------------

    /** Reads a value of the form; its text. */
    String decode(InputBitStream source) throws DecoderException {
        this.source = source;
        this.out = new StringBuilder();
        try {
            if (row == 0)
                decGeneric();
            else
                decRow(row);
        } catch (Failure f) {
            throw new DecoderException(com.vyr.util.ExceptionDescriptor._inval_enc, null,
                                       "a time value that " + f.getMessage());
        }
        return out.toString();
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

    private boolean getBit() throws DecoderException {
        return source.readBit();
    }

    private long getField(long lb, long ub) throws DecoderException {
        return coder.decodeConstrainedWholeNumber(source, lb, ub);
    }

    /** A field whose value must lie in lb..max (the bit field can hold more). */
    private long getChecked(long lb, long ub, long max) throws DecoderException, Failure {
        long value = getField(lb, ub);
        if (value < lb || value > max) throw new Failure("has a field of " + value + ", outside " + lb + ".." + max);
        return value;
    }

    private long getUnconstrained() throws DecoderException {
        return coder.decodeUnconstrainedWholeNumber(source);
    }

    private int getIndex(int width) throws DecoderException {
        return (int) source.readBits(width);
    }

    private void decYear(boolean any) throws DecoderException, Failure {
        long year;
        if (any) {
            year = getUnconstrained();
            if (year < Integer.MIN_VALUE || year > Integer.MAX_VALUE - 1) throw new Failure("has the year " + year);
            put(year < 0 ? '-' : '+');
            putNumber(4, Math.abs(year));
            return;
        }
        switch (getIndex(2)) {
        case 0: year = getField(2005, 2020); break;
        case 1: year = getField(2021, 2276); break;
        case 2: year = getField(1749, 2004); break;
        default: year = getUnconstrained(); break;
        }
        // Four digits and, for a negative year, a "-".
        if (year < -9999 || year > 9999) throw new Failure("has the year " + year + ", not of four digits");
        if (year < 0) put('-');
        putNumber(4, Math.abs(year));
    }

    private void decCentury(boolean any) throws DecoderException, Failure {
        if (!any) {
            putNumber(2, getChecked(0, 99, 99));
        } else {
            long century = getUnconstrained();
            if (century < Integer.MIN_VALUE || century > Integer.MAX_VALUE) throw new Failure("has the century " + century);
            put(century < 0 ? '-' : '+');
            putNumber(2, Math.abs(century));
        }
        put('C');
    }

    private void decDate(int r) throws DecoderException, Failure {
        if (r <= 2) {
            decCentury(r == 2);
            return;
        }
        decYear(r % 2 == 0);
        switch ((r - 3) / 2) {
        case 0:
            break;
        case 1:
            put('-');
            putNumber(2, getChecked(1, 12, 12));
            break;
        case 2:
            put('-');
            putNumber(2, getChecked(1, 12, 12));
            put('-');
            putNumber(2, getChecked(1, 31, 31));
            break;
        case 3:
            put('-');
            putNumber(3, getChecked(1, 366, 366));
            break;
        default:
            put("-W");
            putNumber(2, getChecked(1, 53, 53));
            if (r >= 13) {
                put('-');
                putNumber(1, getChecked(1, 7, 7));
            }
            break;
        }
    }

    private void decFraction() throws DecoderException, Failure {
        long value = getBit() ? getUnconstrained() : getField(0, 999);
        // Negative, or more digits than the fraction has, cannot be written back.
        if (value < 0 || (digits < 19 && value >= pow10(digits))) throw new Failure("has a fraction of " + value);
        put('.');
        putNumber(digits, value);
    }

    private static long pow10(int n) {
        long p = 1;
        for (int i = 0; i < n; ++i) p *= 10;
        return p;
    }

    private void decTimeDiff() throws DecoderException, Failure {
        boolean hasMinutes = getBit();
        boolean negative = getBit();
        long hours = getChecked(0, 15, 15);
        put(negative ? '-' : '+');
        putNumber(2, hours);
        if (hasMinutes) {
            put(':');
            putNumber(2, getChecked(1, 59, 59));
        }
    }

    private void decTime(int r) throws DecoderException, Failure {
        putNumber(2, getChecked(0, 24, 24));
        if (parts(r) >= 2) {
            put(':');
            putNumber(2, getChecked(0, 59, 59));
        }
        if (parts(r) >= 3) {
            put(':');
            putNumber(2, getChecked(0, 60, 60));
        }
        if (r >= 24) decFraction();
        if (zone(r) == 1) put('Z');
        if (zone(r) == 2) decTimeDiff();
    }

    private void decRecurrence() throws DecoderException, Failure {
        put('R');
        if (getBit()) {
            long number = getUnconstrained();
            if (number < 0) throw new Failure("has a negative number of recurrences");
            put(Long.toString(number));
        }
        put('/');
    }

    private long decDurationNumber(long lb, long ub, long max) throws DecoderException, Failure {
        if (!getBit()) return getField(lb, ub);
        long value = getUnconstrained();
        if (value < 0 || value > max) throw new Failure("has a duration component of " + value);
        return value;
    }

    private void decDuration() throws DecoderException, Failure {
        int mask = getIndex(8);
        if (!DurationForm.maskHasForm(mask)) throw new Failure("has no duration of ISO 8601's forms");
        long[] values = new long[7];
        for (int i = 0; i < 7; ++i)
            if ((mask & DurationForm.MASKS[i]) != 0) values[i] = decDurationNumber(0, UPPER[i], Integer.MAX_VALUE);
        long count = 0;
        long fraction = 0;
        if ((mask & DurationForm.MASK_FRACTION) != 0) {
            count = decDurationNumber(1, 3, 20);
            fraction = decDurationNumber(0, 999, Integer.MAX_VALUE);
            int shown = count == 0 ? 1 : (int) count;
            if (shown < 19 && fraction >= pow10(shown)) throw new Failure("has a fraction of " + fraction);
        }
        try {
            put(DurationForm.text(mask, values, count == 0 ? 1 : (int) count, fraction));
        } catch (IllegalArgumentException e) {
            throw new Failure(e.getMessage());
        }
    }

    private void decPart(char part) throws DecoderException, Failure {
        switch (part) {
        case 'd': decDate(dateRowOfParts()); break;
        case 't': decTime(timeRowOfParts()); break;
        case 'p': decDuration(); break;
        default:
            decDate(dateRowOfParts());
            put('T');
            decTime(timeRowOfParts());
            break;
        }
    }

    private void decRow(int r) throws DecoderException, Failure {
        if (r >= 1 && r <= 14) {
            decDate(r);
            return;
        }
        if (r >= 15 && r <= 32) {
            decTime(r);
            return;
        }
        if (r >= 44 && r < ROWS) {
            decRecurrence();
            r -= 10;
        }
        if (r < 33 || r > 43) throw new Failure("has a type whose PER form is unknown (" + r + ")");
        for (char part : ROW_PARTS[r - 33].toCharArray()) {
            if (part == '/')
                put('/');
            else
                decPart(part);
        }
    }

    private int decTimeDigits() throws DecoderException, Failure {
        long count = coder.decodeSemiconstrainedWholeNumber(source, 1);
        if (count < 1 || count > 20) throw new Failure("has " + count + " fraction digits");
        return (int) count;
    }

    private void decDatePart() throws DecoderException, Failure {
        int index = getIndex(4);
        if (index >= 14) throw new Failure("has the date form " + index);
        decDate(index + 1);
    }

    private void decTimePart() throws DecoderException, Failure {
        if (getBit()) digits = decTimeDigits();
        int index = getIndex(5);
        if (index >= 18) throw new Failure("has the time form " + index);
        decTime(index + 15);
    }

    private void decDateTimePart() throws DecoderException, Failure {
        decDatePart();
        put('T');
        decTimePart();
    }

    private void decGeneric() throws DecoderException, Failure {
        int index = getIndex(6);
        if (index <= 13) {
            decDate(index + 1);
        } else if (index <= 31) {
            if (index >= 23) digits = decTimeDigits();
            decTime(index + 1);
        } else if (index == 32) {
            decDateTimePart();
        } else if (index <= 52) {
            boolean recurring = index >= 43;
            int r = index + 1 - (recurring ? 10 : 0);
            if (recurring) decRecurrence();
            for (char part : INTERVAL_PARTS[r - 34].toCharArray()) {
                switch (part) {
                case '/': put('/'); break;
                case 'd': decDatePart(); break;
                case 't': decTimePart(); break;
                case 'x': decDateTimePart(); break;
                default: decDuration(); break;
                }
            }
        } else {
            throw new Failure("has the form " + index);
        }
    }
}
