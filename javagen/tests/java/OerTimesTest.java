// The TIME types of testdata/java/oer-times.asn under basic and canonical OER: each value is
// the OER encoding (X.696) of the X.691 32 encoding type that its settings give it. The
// fields: YEAR-ENCODING a CHOICE tagged [0] immediate (2005..2020), [1] near-future
// (2021..2276), [2] near-past (1749..2004), two octets each, [3] remainder, a length and two's
// complement octets; ANY-YEAR-ENCODING a length and two's complement octets; month, day,
// hours, minutes and seconds one octet each (X.696 10.3: bounds within 0..255); a fraction
// INTEGER (0..999, ..., 1000..MAX) is extensible, so a length and two's complement octets
// (X.696 10.4); TIME-DIFFERENCE a presence octet for its OPTIONAL minutes (X.696 16.2), the
// sign (ENUMERATED, one octet), hours and minutes; DATE-TIME the date's fields, then the
// time's; DURATION-INTERVAL-ENCODING an octet of eight presence bits, then each component
// present and the fraction's digit count and value as length-prefixed integers. A type whose
// settings fix no form of these goes as its characters (X.696 27).
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.oer.OerCoder;
import demo.oer.oertimes.*;

public class OerTimesTest {
    public static void main(String[] args) throws Exception {
        // Years: the four alternatives, years of any size.
        OerRows.row("Year 2010", new Year("2010"), Year::new, OerRows.octets(0x80, 0x07, 0xDA));
        OerRows.row("Year 2100", new Year("2100"), Year::new, OerRows.octets(0x81, 0x08, 0x34));
        OerRows.row("Year 1900", new Year("1900"), Year::new, OerRows.octets(0x82, 0x07, 0x6C));
        OerRows.row("Year 1500", new Year("1500"), Year::new, OerRows.octets(0x83, 0x02, 0x05, 0xDC));
        OerRows.row("Year 2300", new Year("2300"), Year::new, OerRows.octets(0x83, 0x02, 0x08, 0xFC));
        OerRows.row("AnyYear +12345", new AnyYear("+12345"), AnyYear::new, OerRows.octets(0x02, 0x30, 0x39));
        OerRows.row("AnyYear -12345", new AnyYear("-12345"), AnyYear::new, OerRows.octets(0x02, 0xCF, 0xC7));
        OerRows.row("YearMonth 2010-07", new YearMonth("2010-07"), YearMonth::new, OerRows.octets(0x80, 0x07, 0xDA, 0x07));
        OerRows.row("Day 2024-05-01", new Day("2024-05-01"), Day::new, OerRows.octets(0x81, 0x07, 0xE8, 0x05, 0x01));
        OerRows.row("TimeDay 2016-12-31", new TimeDay("2016-12-31"), TimeDay::new, OerRows.octets(0x80, 0x07, 0xE0, 0x0C, 0x1F));
        OerRows.row("AnyDate +02024-05-01", new AnyDate("+02024-05-01"), AnyDate::new, OerRows.octets(0x02, 0x07, 0xE8, 0x05, 0x01));
        // Times of day: local, UTC, with a difference, with a fraction.
        OerRows.row("Hours 09", new Hours("09"), Hours::new, OerRows.octets(0x09));
        OerRows.row("HoursUtc 23Z", new HoursUtc("23Z"), HoursUtc::new, OerRows.octets(0x17));
        OerRows.row("HoursDiff 09+05:30", new HoursDiff("09+05:30"), HoursDiff::new, OerRows.octets(0x09, 0x80, 0x00, 0x05, 0x1E));
        OerRows.row("HoursDiff 09-03", new HoursDiff("09-03"), HoursDiff::new, OerRows.octets(0x09, 0x00, 0x01, 0x03));
        OerRows.row("Minutes 12:34", new Minutes("12:34"), Minutes::new, OerRows.octets(0x0C, 0x22));
        OerRows.row("MinutesUtc 12:34Z", new MinutesUtc("12:34Z"), MinutesUtc::new, OerRows.octets(0x0C, 0x22));
        OerRows.row("MinutesDiff 12:34+01", new MinutesDiff("12:34+01"), MinutesDiff::new, OerRows.octets(0x0C, 0x22, 0x00, 0x00, 0x01));
        OerRows.row("Clock 23:59:60", new Clock("23:59:60"), Clock::new, OerRows.octets(0x17, 0x3B, 0x3C));
        OerRows.row("TimeClock 12:30:00", new TimeClock("12:30:00"), TimeClock::new, OerRows.octets(0x0C, 0x1E, 0x00));
        OerRows.row("ClockUtc 12:30:00Z", new ClockUtc("12:30:00Z"), ClockUtc::new, OerRows.octets(0x0C, 0x1E, 0x00));
        OerRows.row("ClockDiff 12:30:00-08", new ClockDiff("12:30:00-08"), ClockDiff::new,
                    OerRows.octets(0x0C, 0x1E, 0x00, 0x00, 0x01, 0x08));
        OerRows.row("ClockFraction 12:30:00.25", new ClockFraction("12:30:00.25"), ClockFraction::new,
                    OerRows.octets(0x0C, 0x1E, 0x00, 0x01, 0x19));
        OerRows.row("ClockUtcFraction 12:30:00.500Z", new ClockUtcFraction("12:30:00.500Z"), ClockUtcFraction::new,
                    OerRows.octets(0x0C, 0x1E, 0x00, 0x02, 0x01, 0xF4));
        OerRows.row("ClockDiffFraction 12:30:00.5+02:15", new ClockDiffFraction("12:30:00.5+02:15"), ClockDiffFraction::new,
                    OerRows.octets(0x0C, 0x1E, 0x00, 0x01, 0x05, 0x80, 0x00, 0x02, 0x0F));
        // Dates with times.
        OerRows.row("Stamp 2024-05-01T12:30:00", new Stamp("2024-05-01T12:30:00"), Stamp::new,
                    OerRows.octets(0x81, 0x07, 0xE8, 0x05, 0x01, 0x0C, 0x1E, 0x00));
        OerRows.row("StampUtc 2016-12-31T23:59:60Z", new StampUtc("2016-12-31T23:59:60Z"), StampUtc::new,
                    OerRows.octets(0x80, 0x07, 0xE0, 0x0C, 0x1F, 0x17, 0x3B, 0x3C));
        OerRows.row("StampFraction 2010-01-02T03:04:05.678-01", new StampFraction("2010-01-02T03:04:05.678-01"), StampFraction::new,
                    OerRows.octets(0x80, 0x07, 0xDA, 0x01, 0x02, 0x03, 0x04, 0x05, 0x02, 0x02, 0xA6, 0x00, 0x01, 0x01));
        // Durations.
        OerRows.row("Span P1Y2M3DT4H5M6.5S", new Span("P1Y2M3DT4H5M6.5S"), Span::new,
                    OerRows.octets(0xDF, 0x01, 0x01, 0x01, 0x02, 0x01, 0x03, 0x01, 0x04, 0x01, 0x05, 0x01, 0x06, 0x01, 0x01, 0x01, 0x05));
        OerRows.row("Span P2W", new Span("P2W"), Span::new, OerRows.octets(0x20, 0x01, 0x02));
        OerRows.row("Span PT0S", new Span("PT0S"), Span::new, OerRows.octets(0x02, 0x01, 0x00));
        OerRows.row("Span P1000D", new Span("P1000D"), Span::new, OerRows.octets(0x10, 0x02, 0x03, 0xE8));
        // No form of the coders: the characters after their length.
        OerRows.row("HoursFraction 12.50", new HoursFraction("12.50"), HoursFraction::new,
                    OerRows.octets(0x05, 0x31, 0x32, 0x2E, 0x35, 0x30));
        // The useful types as components, the last one OPTIONAL (its presence bit first).
        Times times = new Times(new com.vyr.asn1.ISO8601Date("2024-05-01"), new com.vyr.asn1.ISO8601TimeOfDay("12:30:00"),
                                new com.vyr.asn1.ISO8601DateTime("2016-12-31T23:59:60"), new com.vyr.asn1.ISO8601Duration("P2W"));
        byte[] timesOctets = OerRows.octets(0x80, 0x81, 0x07, 0xE8, 0x05, 0x01, 0x0C, 0x1E, 0x00, 0x80, 0x07, 0xE0, 0x0C, 0x1F, 0x17,
                                            0x3B, 0x3C, 0x20, 0x01, 0x02);
        OerRows.row("Times", times, Times::new, timesOctets);

        // Values that their forms cannot hold: an EncoderException.
        OerRows.encodeFails("Hours 25", new Hours("25"));
        OerRows.encodeFails("ClockFraction of one digit", new ClockFraction("12:30:00.2"));
        OerRows.encodeFails("HoursDiff 09+16", new HoursDiff("09+16"));
        OerRows.encodeFails("Clock with a difference", new TimeClock("12:30:00+01"));
        // Texts that are no ISO 8601 duration (set without the value class's own check).
        for (String text : new String[] {"P", "PT", "P1W2D", "P1D1W", "P1.5Y2M", "P01D", "P1D1Y", "PT1H1H", "P1YT",
                                         "P4294967296D", "PT1S2M", "P1D "}) {
            Span span = new Span();
            span.setValue(text);
            OerRows.encodeFails("Span " + text, span);
        }
        // Encodings that no value of the form has: a DecoderException.
        Object[][] refused = {
            {new Year(), OerRows.octets(0x84, 0x07, 0xDA)},   // no fifth alternative
            {new Year(), OerRows.octets(0x80, 0x07, 0xE5)},   // 2021 is no immediate year
            {new Year(), OerRows.octets(0x83, 0x02, 0x07, 0xDA)}, // 2010 is no remainder
            {new Hours(), OerRows.octets(0x19)},              // hour 25
            {new Day(), OerRows.octets(0x81, 0x07, 0xE8, 0x0D, 0x01)}, // month 13
            {new HoursDiff(), OerRows.octets(0x09, 0x40, 0x00, 0x05)}, // a padding bit set
            {new HoursDiff(), OerRows.octets(0x09, 0x00, 0x02, 0x05)}, // sign 2
            {new ClockFraction(), OerRows.octets(0x0C, 0x1E, 0x00, 0x01, 0x64)}, // 100 in two digits
            {new Span(), OerRows.octets(0x00)},               // no component
            {new Span(), OerRows.octets(0x30, 0x01, 0x01, 0x01, 0x01)}, // weeks with days
            {new Span(), OerRows.octets(0xC0, 0x01, 0x00, 0x01, 0x01)}, // zero years before months
            {new Span(), OerRows.octets(0x03, 0x01, 0x01, 0x01, 0x00, 0x01, 0x05)}, // fraction of no digits
            {new Span(), OerRows.octets(0x03, 0x01, 0x01, 0x01, 0x01, 0x01, 0x0A)}, // 10 in one digit
        };
        for (Object[] row : refused)
            for (boolean canonical : new boolean[] {false, true})
                OerRows.decodeFails(row[0].getClass().getSimpleName() + " " + OerRows.hex((byte[]) row[1]),
                                    (com.vyr.asn1.AbstractData) row[0], canonical, (byte[]) row[1]);
        OerRows.mutations(Times::new, timesOctets);
        OerRows.mutations(StampFraction::new, OerRows.octets(0x80, 0x07, 0xDA, 0x01, 0x02, 0x03, 0x04, 0x05, 0x02, 0x02, 0xA6, 0x00, 0x01, 0x01));
        OerRows.mutations(Span::new, OerRows.octets(0xDF, 0x01, 0x01, 0x01, 0x02, 0x01, 0x03, 0x01, 0x04, 0x01, 0x05, 0x01, 0x06, 0x01, 0x01, 0x01, 0x05));
        OerRows.finish("OerTimesTest");
    }
}
