// Encodes and decodes the time types of testdata/java/per-times.asn through the PER methods
// of a -toed -per tree, aligned and unaligned, against octets worked out from X.691's
// encodings of the time types (bits most significant first, the last octet completed with
// zeros; a constrained whole number of range up to 255 is a bit field in both variants, of
// range 256 one octet and of range 257 to 64K two octets, octet-aligned in ALIGNED only):
//   CENTURY-ENCODING (0..99): 20C is 0010100, 28.
//   YEAR-ENCODING, a CHOICE (2 bits) of immediate (2005..2020), near-future (2021..2276),
//   near-past (1749..2004) and remainder (unconstrained): 2010 is 00 0101, 14; 2021 is 01 and
//   the octet 00, 40 00; 2004 is 10 and 255: A 80 FF, U 10 11111111, BF C0; 2277 is 11 and a
//   length 2 with 08 E5: A C0 02 08 E5, U C0 82 39 40. ANY-YEAR-ENCODING -0001: 01 FF.
//   DATE-ENCODING 2010-02-28: the year, month (1..12) 0001, day (1..31) 11011: 14 76.
//   YEAR-DAY-ENCODING 2010-366: the year and 365 of 1..366: A 14 01 6D, U 16 DA.
//   TIME-OF-DAY-ENCODING: hours (0..24), minutes (0..59), seconds (0..60): 23:59:60 is
//   10111 111011 111100, BF 7E 00.
//   MINUTES-AND-DIFF-ENCODING 10:30-05:30: 01010 011110, TIME-DIFFERENCE: minutes present 1,
//   sign negative 1, hours (0..15) 0101, minutes (1..59) 011101: 53 DA BA; 10:30+05 has no
//   minutes: 53 C2 80.
//   HOURS-AND-FRACTION-ENCODING with 3 digits, 12.500: 01100, fraction INTEGER (0..999, ...,
//   1000..MAX) with the extension bit 0 and 500: A 60 01 F4, U 61 F4; with 4 digits 12.5000:
//   the extension bit 1 and 5000 unconstrained (02 13 88): A 64 02 13 88, U 64 08 4E 20.
//   START-END-TIME-INTERVAL-ENCODING 10:00+01/11:00+01: two MINUTES-AND-DIFF values,
//   01010 000000 00 0001 and 01011 000000 00 0001: 50 00 AC 00 40.
//   DURATION-INTERVAL-ENCODING P1Y2M10DT2H30M: the eight presence bits 11011100 and each
//   component with its extension bit 0: DC 04 45 04 78; P5W: 20 0A.
//   REC-DURATION-INTERVAL-ENCODING R/P1D: recurrence absent 0, then the duration: 08 02.
//   DATE-TIME-ENCODING 2010-02-03T12:30:15: the DATE and TIME-OF-DAY fields: 14 44 C7 8F.
// The generic form of a TIME without settings, a CHOICE over the forms (index form - 1 in
// 6 bits): 2010 is 000010 00 0101, 08 50; 12:30Z is index 18, 49 8F 00; 12:30:15.25+01 is
// index 31, the digit count 2 as INTEGER (1..MAX), the fields and the difference:
// A 7C 01 01 63 C7 80 00 19 04, U 7C 04 05 8F 1E 06 41; 2010-02-03T12:30 is index 32, the
// date index 6 in 4 bits and its fields, no fraction, the time index 3 in 5 bits and its
// fields: 81 85 11 06 C7 80; R5/2010-01-01/P1D is index 47, the recurrence 1 and 5, the date
// part and the duration: A BE 01 05 61 40 02 00 80, U BE 02 0A C2 80 04 01.
// Times { day 2010-02-28, clock 23:59:60, span 10:00+01/11:00+01 (an interval of times),
// any 2010 (generic), moment 2010-02-03T12:30:15 }: the 110 bits of its components one
// after the other, 14 77 7E FC 50 00 AC 00 42 14 51 13 1E 3C.
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.AbstractString;
import com.vyr.asn1.Coder;
import com.vyr.coders.DecoderException;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import per_times.Per_times;
import per_times.pertimes.*;

public class PerTimesTest {
    static int failures = 0;

    static String hex(byte[] octets) {
        StringBuilder text = new StringBuilder();
        for (byte b : octets) text.append(String.format("%02X", b & 0xFF));
        return text.toString();
    }

    static byte[] bytes(String hex) {
        hex = hex.replace(" ", "");
        byte[] octets = new byte[hex.length() / 2];
        for (int i = 0; i < octets.length; ++i) octets[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
        return octets;
    }

    static void fail(String what) {
        System.out.println("FAILED: " + what);
        ++failures;
    }

    static Coder coder(int variant) {
        return variant == 0 ? Per_times.getPERAlignedCoder() : Per_times.getPERUnalignedCoder();
    }

    static String encode(Coder coder, AbstractData value) throws Exception {
        ByteArrayOutputStream sink = new ByteArrayOutputStream();
        coder.encode(value, sink);
        return hex(sink.toByteArray());
    }

    static AbstractData decode(Coder coder, String octets, AbstractData prototype) throws Exception {
        return coder.decode(new ByteArrayInputStream(bytes(octets)), prototype);
    }

    static <T extends AbstractString> T time(T value, String text) {
        value.setValue(text);
        return value;
    }

    // The value encodes to the octets of each variant (null: the same as aligned), which decode
    // to a value whose text is `back` (null: the text itself).
    static void row(String label, AbstractString value, String aligned, String unaligned, String back) {
        String text = value.stringValue();
        String[] expected = {aligned.replace(" ", ""), (unaligned == null ? aligned : unaligned).replace(" ", "")};
        for (int i = 0; i < 2; ++i) {
            String what = label + (i == 0 ? " aligned" : " unaligned");
            try {
                String got = encode(coder(i), value);
                if (!got.equals(expected[i])) fail(what + ": " + text + " encoded as " + got + " instead of " + expected[i]);
                AbstractString decoded = (AbstractString) decode(coder(i), expected[i], value.getClass().getDeclaredConstructor().newInstance());
                String want = back == null ? text : back;
                if (!decoded.stringValue().equals(want)) fail(what + ": decoded as " + decoded.stringValue() + " instead of " + want);
            } catch (Exception e) {
                fail(what + ": " + e + " / " + e.getCause());
            }
        }
    }

    static void refusedEncoding(String label, AbstractString value) {
        for (int i = 0; i < 2; ++i) {
            try {
                fail(label + ": " + value.stringValue() + " encoded as " + encode(coder(i), value));
            } catch (Exception e) {
                if (!(e.getCause() instanceof com.vyr.coders.EncoderException) && !(e instanceof com.vyr.asn1.EncodeFailedException))
                    fail(label + ": refused with " + e);
            }
        }
    }

    // A decoder's refusal all along its causes: no run-time exception.
    static boolean refusal(Throwable t) {
        for (; t != null; t = t.getCause())
            if (t instanceof RuntimeException || t instanceof Error) return false;
        return true;
    }

    static void refusedDecoding(String label, AbstractData prototype, String octets) {
        for (int i = 0; i < 2; ++i) {
            try {
                AbstractData value = decode(coder(i), octets, prototype);
                fail(label + ": decoded as " + value);
            } catch (Exception e) {
                if (!refusal(e)) fail(label + ": refused with " + e + " / " + e.getCause());
            }
        }
    }

    public static void main(String[] args) throws Exception {
        row("century", time(new Century(), "20C"), "28", null, null);
        row("year immediate", time(new Year(), "2010"), "14", null, null);
        row("year near future", time(new Year(), "2021"), "40 00", null, null);
        row("year near past", time(new Year(), "2004"), "80 FF", "BF C0", null);
        row("year remainder", time(new Year(), "2277"), "C0 02 08 E5", "C0 82 39 40", null);
        row("any year", time(new NegativeYear(), "-0001"), "01 FF", null, null);
        row("date", time(new Day(), "2010-02-28"), "14 76", null, null);
        row("year day", time(new YearDay(), "2010-366"), "14 01 6D", "16 DA", null);
        row("leap second", time(new Clock(), "23:59:60"), "BF 7E 00", null, null);
        row("difference", time(new MinutesDiff(), "10:30-05:30"), "53 DA BA", null, null);
        row("difference in hours", time(new MinutesDiff(), "10:30+05"), "53 C2 80", null, null);
        row("difference of zero minutes", time(new MinutesDiff(), "10:30+05:00"), "53 C2 80", null, "10:30+05");
        row("fraction", time(new HoursFraction3(), "12.500"), "60 01 F4", "61 F4", null);
        row("fraction above the root", time(new HoursFraction4(), "12.5000"), "64 02 13 88", "64 08 4E 20", null);
        row("interval of times", time(new TimeSpan(), "10:00+01/11:00+01"), "50 00 AC 00 40", null, null);
        row("interval end takes the difference", time(new TimeSpan(), "10:00+01/11:00"), "50 00 AC 00 40", null,
            "10:00+01/11:00+01");
        row("duration", time(new Span(), "P1Y2M10DT2H30M"), "DC 04 45 04 78", null, null);
        row("duration in weeks", time(new Span(), "P5W"), "20 0A", null, null);
        row("duration zero left out", time(new Span(), "P0Y1M"), "40 08", null, "P1M");
        row("recurring duration", time(new RecurringDuration(), "R/P1D"), "08 02", null, null);
        row("date and time", time(new Moment(), "2010-02-03T12:30:15"), "14 44 C7 8F", null, null);
        row("generic year", time(new AnyTime(), "2010"), "08 50", null, null);
        row("generic minutes UTC", time(new AnyTime(), "12:30Z"), "49 8F 00", null, null);
        row("generic fraction and difference", time(new AnyTime(), "12:30:15.25+01"), "7C 01 01 63 C7 80 00 19 04",
            "7C 04 05 8F 1E 06 41", null);
        row("generic date and time", time(new AnyTime(), "2010-02-03T12:30"), "81 85 11 06 C7 80", null, null);
        row("generic recurring interval", time(new AnyTime(), "R5/2010-01-01/P1D"), "BE 01 05 61 40 02 00 80",
            "BE 02 0A C2 80 04 01", null);

        // A SEQUENCE of time components round-trips as a whole.
        Times times = new Times();
        times.setDay(time(new com.vyr.asn1.ISO8601Date(), "2010-02-28"));
        times.setClock(time(new com.vyr.asn1.ISO8601TimeOfDay(), "23:59:60"));
        times.setSpan(time(new com.vyr.asn1.ISO8601String(), "10:00+01/11:00+01"));
        times.setAny(time(new com.vyr.asn1.ISO8601String(), "2010"));
        times.setMoment(time(new com.vyr.asn1.ISO8601DateTime(), "2010-02-03T12:30:15"));
        for (int i = 0; i < 2; ++i) {
            String what = "Times " + (i == 0 ? "aligned" : "unaligned");
            try {
                String got = encode(coder(i), times);
                if (!got.equals("14777EFC5000AC00421451131E3C")) fail(what + ": encoded as " + got);
                AbstractData back = decode(coder(i), "14777EFC5000AC00421451131E3C", new Times());
                if (!times.abstractEqualTo(back)) fail(what + ": decoded as " + back);
            } catch (Exception e) {
                fail(what + ": " + e + " / " + e.getCause());
            }
        }

        // Texts the forms cannot carry.
        refusedEncoding("hours 25", time(new AnyTime(), "25:00"));
        refusedEncoding("recurrence 0", time(new AnyTime(), "R0/P1D"));
        refusedEncoding("difference of 16 hours", time(new AnyTime(), "10:00+16"));
        refusedEncoding("month 13", time(new Day(), "2010-13-01"));
        refusedEncoding("a date for a time of day", time(new Clock(), "2010-02-03"));
        refusedEncoding("text after the form", time(new Year(), "2010-02"));
        for (String text : new String[] {"P", "PT", "P1W2D", "P1D1W", "P1.5Y2M", "P01D", "P1D1Y", "PT1H1H", "P1YT",
                                         "P4294967296D", "PT1S2M", "PT1ST"})
            refusedEncoding("duration " + text, time(new Span(), text));
        // Fields beyond their ranges, and encodings cut short.
        refusedDecoding("century above 99", new Century(), "C8");
        refusedDecoding("month 13", new Day(), "17 00");
        refusedDecoding("hours 25", new Clock(), "C8 00 00");
        refusedDecoding("minutes 60", new Clock(), "07 80 00");
        refusedDecoding("weeks with days", new Span(), "30 00 00");
        refusedDecoding("zero before another component", new Span(), "C0 00 20");
        refusedDecoding("only a fraction", new Span(), "01 00");
        refusedDecoding("generic index 53", new AnyTime(), "D4");
        refusedDecoding("generic date index 14", new AnyTime(), "83 80");
        refusedDecoding("cut short", new Moment(), "14 44");
        if (failures != 0) {
            System.out.println(failures + " mismatches");
            System.exit(1);
        }
        System.out.println("ok");
    }
}
