// The SEQUENCE of testdata/java/per-split-presence.asn (110 optional BOOLEAN components and
// an extension addition) through a -toed -per tree written with -limitmethodsize 100, whose
// decoder continues the presence bits of the root in split-off methods. Octets worked out
// from X.691 (19: the extension bit, one presence bit per optional root component, the
// present components, then the count of additions as a normally small length, 0 and six
// bits n - 1, their presence bits and each present addition as an open type; BOOLEAN one
// bit, an unconstrained INTEGER a length octet and its octets):
//   { c1 TRUE, c110 FALSE, more 5 }: 1, 1, 108 zero bits, 1, then 1 and 0, 0 000000, 1,
//     then the open type 02 01 05 (aligned from an octet boundary):
//     A C0 00 .. 00 03 00 80 02 01 05; U C0 00 .. 00 03 00 81 00 82 80 (12 zero octets).
//   { c1 TRUE, c110 FALSE }: 0, 1, 108 zero bits, 1, 1, 0: 40 00 .. 00 03 00 (12 zero octets).
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.Coder;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import per_split_presence.Per_split_presence;
import per_split_presence.persplitpresence.Many;

public class PerSplitPresenceTest {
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

    static void row(String label, Many value, String aligned, String unaligned) {
        Coder[] coders = {Per_split_presence.getPERAlignedCoder(), Per_split_presence.getPERUnalignedCoder()};
        String[] expected = {aligned, unaligned};
        for (int i = 0; i < 2; ++i) {
            String what = label + (i == 0 ? " aligned" : " unaligned");
            try {
                ByteArrayOutputStream sink = new ByteArrayOutputStream();
                coders[i].encode(value, sink);
                String got = hex(sink.toByteArray());
                if (!got.equals(expected[i])) System.out.println("FAILED: " + what + ": encoded as " + got);
                if (!got.equals(expected[i])) ++failures;
                AbstractData back = coders[i].decode(new ByteArrayInputStream(bytes(expected[i])), new Many());
                if (!value.abstractEqualTo(back) || !back.abstractEqualTo(value)) {
                    System.out.println("FAILED: " + what + ": decoded as " + back);
                    ++failures;
                }
            } catch (Exception e) {
                System.out.println("FAILED: " + what + ": " + e + " / " + e.getCause());
                ++failures;
            }
        }
    }

    public static void main(String[] args) {
        String zeros = "000000000000000000000000";
        Many many = new Many();
        many.setC1(true);
        many.setC110(false);
        many.setMore(5);
        row("c1, c110, more", many, "C0" + zeros + "030080020105", "C0" + zeros + "030081008280");
        many = new Many();
        many.setC1(true);
        many.setC110(false);
        row("c1, c110", many, "40" + zeros + "0300", "40" + zeros + "0300");
        if (failures != 0) {
            System.out.println(failures + " mismatches");
            System.exit(1);
        }
        System.out.println("ok");
    }
}
