// UTCTime and GeneralizedTime under DER: written in UTC ending in "Z" with seconds, a
// GeneralizedTime's fraction after "." and without trailing zeros (X.690 11.7, 11.8), the
// contents being the characters of that text (X.690 8.23). Each row gives the value's text
// and the canonical text worked out by hand: the difference from UTC taken away, across a
// day, a month and a year; UTCTime's two-digit years read as 1950-2049, so that 00 is the
// leap year 2000. BER writes every text as held. Times DER cannot write are refused.
import com.vyr.asn1.AbstractString;
import com.vyr.asn1.GeneralizedTime;
import com.vyr.asn1.UTCTime;
import com.vyr.coders.EncoderException;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.EncoderOutput;
import com.vyr.coders.der.DerCoder;
import java.nio.charset.StandardCharsets;

public class DerTimeTest {
    public static void main(String[] args) throws Exception {
        utcTimes();
        generalizedTimes();
        refused();
        Check.done("DerTimeTest");
    }

    static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder();
        for (byte b : bytes)
            text.append(text.length() > 0 ? " " : "").append(String.format("%02X", b & 0xFF));
        return text.toString();
    }

    /** Tag, one-octet length and the characters of the text. */
    static String octets(int tag, String text) {
        byte[] chars = text.getBytes(StandardCharsets.US_ASCII);
        byte[] all = new byte[chars.length + 2];
        all[0] = (byte) tag;
        all[1] = (byte) chars.length;
        System.arraycopy(chars, 0, all, 2, chars.length);
        return hex(all);
    }

    static String encode(BerCoder coder, AbstractString value, int tag) throws Exception {
        EncoderOutput sink = new EncoderOutput();
        sink.encodeLengthTag(coder.encodeTime_Def(value, sink), tag);
        return hex(sink.toByteArray());
    }

    static void utcTimes() throws Exception {
        // One row written out: 000101012900Z.
        Check.equal("17 0D 30 30 30 31 30 31 30 31 32 39 30 30 5A",
                encode(new DerCoder(), new UTCTime("9912312359-0130"), 0x17), "UTCTime -0130 across the year");
        String[][] rows = {
            {"9912312359-0130", "000101012900Z"}, // 1999-12-31 23:59 at -01:30 is 2000-01-01 01:29 UTC
            {"910506234540+0200", "910506214540Z"},
            {"9105060030+0100", "910505233000Z"}, // back across the day
            {"9103010010+0100", "910228231000Z"}, // back across the month, 1991 no leap year
            {"0003010010+0100", "000229231000Z"}, // 00 is 2000, a leap year
            {"5003010010+0100", "500228231000Z"}, // 50 is 1950
            {"4912312330-0029", "491231235900Z"}, // the last minutes of the window
            {"9105062345Z", "910506234500Z"},
            {"910506234540Z", "910506234540Z"},
            {"9105062345-0000", "910506234500Z"},
        };
        for (String[] row : rows) {
            Check.equal(octets(0x17, row[1]), encode(new DerCoder(), new UTCTime(row[0]), 0x17), "DER UTCTime " + row[0]);
            Check.equal(octets(0x17, row[0]), encode(new BerCoder(), new UTCTime(row[0]), 0x17), "BER UTCTime " + row[0]);
        }
    }

    static void generalizedTimes() throws Exception {
        Check.equal("18 11 31 39 38 35 31 31 30 37 30 32 30 36 32 37 2E 33 5A",
                encode(new DerCoder(), new GeneralizedTime("19851106210627.3-0500"), 0x18),
                "GeneralizedTime -0500 across the day");
        String[][] rows = {
            {"19851106210627.3-0500", "19851107020627.3Z"},
            {"19851106210627.300Z", "19851106210627.3Z"}, // trailing zeros left out
            {"19851106210627.000Z", "19851106210627Z"}, // a zero fraction left out with its point
            {"19851106210627,5Z", "19851106210627.5Z"}, // the point, not the comma
            {"1985110621Z", "19851106210000Z"}, // minutes and seconds present
            {"198511062106Z", "19851106210600Z"},
            {"1985110621.5Z", "19851106213000Z"}, // half an hour
            {"198511062106.25Z", "19851106210615Z"}, // a quarter of a minute
            {"198511062106.2525Z", "19851106210615.15Z"},
            {"19991231233000-0100", "20000101003000Z"}, // forward across the year
            {"20000101003000+0100", "19991231233000Z"}, // back across the year
            {"20000301003000+0100", "20000229233000Z"}, // back across the month of a leap year
            {"2001022823+05", "20010228180000Z"}, // a difference in hours alone
            {"19981231235960Z", "19981231235960Z"}, // a leap second
            {"20201231235960.5+0100", "20201231225960.5Z"},
        };
        for (String[] row : rows) {
            Check.equal(octets(0x18, row[1]), encode(new DerCoder(), new GeneralizedTime(row[0]), 0x18),
                    "DER GeneralizedTime " + row[0]);
            Check.equal(octets(0x18, row[0]), encode(new BerCoder(), new GeneralizedTime(row[0]), 0x18),
                    "BER GeneralizedTime " + row[0]);
        }
    }

    static void refused() {
        String[] utc = {
            "4912312359-0130", // 2050 in UTC: no two-digit year of the window stands for it
            "5001010010+0100", // 1949 in UTC
            "910506234540", // a local time
            "9113062345Z", // month 13
            "9102292345Z", // 1991-02-29
            "9105062460Z", // minute 60
            "9105062345+01", // UTCTime's difference has its minutes
            "9105062345+0160",
            "9105062345Z+",
            "91050623",
        };
        for (String text : utc)
            Check.fails(EncoderException.class, () -> encode(new DerCoder(), new UTCTime(text), 0x17),
                    "DER UTCTime " + text + " refused");
        String[] generalized = {
            "19851106210627.3", // a local time
            "20010229120000Z", // 2001 no leap year
            "00000101000000+0001", // before the year 0000 in UTC
            "19851106250000Z",
            "19851106210627.Z",
            "198511Z",
        };
        for (String text : generalized)
            Check.fails(EncoderException.class, () -> encode(new DerCoder(), new GeneralizedTime(text), 0x18),
                    "DER GeneralizedTime " + text + " refused");
    }
}
