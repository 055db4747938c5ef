// The value assignments of testdata/java/per-time-values.asn, static fields of the module
// class of a -toed -per tree, encode under both PER variants to octets worked out from
// X.691's encodings of the time types (bits most significant first, the last octet completed
// with zeros; a constrained whole number of range up to 255 is a bit field in both variants,
// one of range 256 an octet, octet-aligned in ALIGNED only), and those octets decode to
// values equal to the fields and encode to the same octets again:
//   YEAR-ENCODING, a CHOICE (2 bits) of immediate (2005..2020, 4 bits), near-future
//   (2021..2276, range 256), near-past (1749..2004, range 256) and remainder (unconstrained:
//   a length octet and the two's-complement octets); DATE-ENCODING: the year, month (1..12,
//   4 bits), day (1..31, 5 bits); TIME-OF-DAY-ENCODING: hours (0..24, 5 bits), minutes
//   (0..59, 6 bits), seconds (0..60, 6 bits); DATE-TIME-ENCODING: the date and the time.
//   2021-03-15: 01, 00 (2021 - 2021), 0010, 01110: U 40 09 C0; A 01 then the octet aligned,
//     40 00 27 00.
//   1748-12-31: 11, the length 02 and 06 D4, 1011, 11110: U C0 81 B5 2F C0; A C0 02 06 D4 BF 00.
//   1999-07-04T12:30:59: 10, FA (1999 - 1749 = 250), 0110, 00011, 01100, 011110, 111011:
//     U BE 98 6C 7B B0; A 80 FA 61 B1 EE C0.
//   2005-01-01T01:02:03: 00, 0000, 0000, 00000, 00001, 000010, 000011: 00 00 10 83 in both.
//   23:59:60: 10111, 111011, 111100: BF 7E 00 in both.
//   Times { day 2021-03-15, moment 1999-07-04T12:30:59 }: the 19 bits of the date and the 36
//     of the date and time one after the other: U 40 09 D7 D3 0D 8F 76; A 40 00 27 40 FA 61
//     B1 EE C0 (the near-past octet aligned after the 11 bits 0010 01110 10).
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.Coder;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import per_time_values.Per_time_values;
import per_time_values.pertimevalues.*;

public class PerTimeValuesTest {
    static int failures = 0;

    static String hex(byte[] octets) {
        StringBuilder text = new StringBuilder();
        for (byte b : octets) text.append(String.format("%02X", b & 0xFF));
        return text.toString();
    }

    static byte[] bytes(String hex) {
        byte[] octets = new byte[hex.length() / 2];
        for (int i = 0; i < octets.length; ++i) octets[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
        return octets;
    }

    static void fail(String what) {
        System.out.println("FAILED: " + what);
        ++failures;
    }

    static Coder coder(int variant) {
        return variant == 0 ? Per_time_values.getPERAlignedCoder() : Per_time_values.getPERUnalignedCoder();
    }

    static String encode(Coder coder, AbstractData value) throws Exception {
        ByteArrayOutputStream sink = new ByteArrayOutputStream();
        coder.encode(value, sink);
        return hex(sink.toByteArray());
    }

    // The field encodes to the octets of each variant (null: the same as aligned); they decode
    // to a value equal to the field, which encodes to them again.
    static void row(String label, AbstractData field, String aligned, String unaligned) {
        if (field == null) {
            fail(label + ": the field is null");
            return;
        }
        String[] expected = {aligned.replace(" ", ""), (unaligned == null ? aligned : unaligned).replace(" ", "")};
        for (int i = 0; i < 2; ++i) {
            String what = label + (i == 0 ? " aligned" : " unaligned");
            try {
                String got = encode(coder(i), field);
                if (!got.equals(expected[i])) fail(what + ": encoded as " + got + " instead of " + expected[i]);
                AbstractData back = coder(i).decode(new ByteArrayInputStream(bytes(expected[i])),
                                                    field.getClass().getDeclaredConstructor().newInstance());
                if (!field.abstractEqualTo(back)) fail(what + ": decoded as " + back + " instead of " + field);
                String again = encode(coder(i), back);
                if (!again.equals(expected[i])) fail(what + ": encoded again as " + again);
            } catch (Exception e) {
                fail(what + ": " + e + " / " + e.getCause());
            }
        }
    }

    public static void main(String[] args) throws Exception {
        row("date near future", PerTimeValues.day_near_future, "40 00 27 00", "40 09 C0");
        row("date remainder", PerTimeValues.day_remainder, "C0 02 06 D4 BF 00", "C0 81 B5 2F C0");
        row("date and time near past", PerTimeValues.moment_near_past, "80 FA 61 B1 EE C0", "BE 98 6C 7B B0");
        row("date and time immediate", PerTimeValues.moment_immediate, "00 00 10 83", null);
        row("time of day", PerTimeValues.clock, "BF 7E 00", null);
        row("sequence of a date and a date and time", PerTimeValues.times, "40 00 27 40 FA 61 B1 EE C0",
            "40 09 D7 D3 0D 8F 76");
        if (PerTimeValues.span == null) fail("duration: the field is null");
        else if (!PerTimeValues.span.stringValue().equals("P5W"))
            fail("duration: the field holds " + PerTimeValues.span.stringValue());
        if (failures != 0) {
            System.out.println(failures + " mismatches");
            System.exit(1);
        }
        System.out.println("ok");
    }
}
