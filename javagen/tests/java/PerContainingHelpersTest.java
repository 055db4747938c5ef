// Contents constraints of testdata/java/per-containing-helpers.asn whose contained type is no
// PDU, through the PER encoders of a -toed -per -oer -coer -encodeonly tree, aligned (A) and
// unaligned (U), with the coder's option for contained values on: the OER contents come from
// the static OER CONTAINING methods of the container's class. Small is INTEGER (0..65535),
// two octets in OER (X.696 10.3), so Small 5 is 00 05 and Small 258 is 01 02:
//   ViaOer { flag TRUE, c 5 }, an OCTET STRING of two octets (X.691 17.8, length 02):
//     A 1, padding, 02 00 05: 80 02 00 05; U 1 00000010 00000000 00000101: 81 00 02 80.
//   ViaCoer { flag TRUE, c 5 }, a BIT STRING of 16 bits (X.691 16.11, length 10):
//     A 80 10 00 05; U 1 00010000 then the 16 bits: 88 00 02 80.
//   TwiceOer { a 1, b 258 }: 02 00 01 02 01 02 in both variants.
// The rules whose methods this tree lacks (BER, DER, XER) refuse to encode, naming the rule.
// Prints "ok" or the failures.
import com.vyr.asn1.AbstractData;
import com.vyr.coders.Coder;
import com.vyr.coders.EncoderException;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PerCoder;
import per_containing_helpers.percontaininghelpers.*;

public class PerContainingHelpersTest {
    static int failures = 0;

    static String hex(byte[] octets) {
        StringBuilder text = new StringBuilder();
        for (byte b : octets) text.append(String.format("%02X", b & 0xFF));
        return text.toString();
    }

    static void fail(String what) {
        System.out.println("FAILED: " + what);
        ++failures;
    }

    static String encode(boolean aligned, AbstractData value) throws Exception {
        PerCoder coder = new PerCoder(aligned);
        coder.enableOption(Coder.cENCDEC_CONTAINED_VALUE);
        OutputBitStream sink = new OutputBitStream();
        try {
            value.getClass().getMethod("encode", PerCoder.class, OutputBitStream.class).invoke(value, coder, sink);
        } catch (java.lang.reflect.InvocationTargetException e) {
            throw (Exception) e.getCause();
        }
        coder.completeOuterLevelEncoding(sink);
        return hex(sink.saveAsByteArray());
    }

    static void row(String label, AbstractData value, String aligned, String unaligned) {
        String[] expected = {aligned.replace(" ", ""), unaligned.replace(" ", "")};
        for (int i = 0; i < 2; ++i) {
            String what = label + (i == 0 ? " aligned" : " unaligned");
            try {
                String got = encode(i == 0, value);
                if (!got.equals(expected[i])) fail(what + ": encoded as " + got + " instead of " + expected[i]);
            } catch (Exception e) {
                fail(what + ": " + e + " / " + e.getCause());
            }
        }
    }

    static void refused(String label, AbstractData value, String rule) {
        try {
            fail(label + ": encoded as " + encode(true, value));
        } catch (EncoderException e) {
            if (!String.valueOf(e.getMessage()).contains("switching from PER to " + rule + " has not been implemented yet"))
                fail(label + ": " + e.getMessage());
        } catch (Exception e) {
            fail(label + ": refused with " + e);
        }
    }

    public static void main(String[] args) throws Exception {
        row("ViaOer", new ViaOer(true, new ViaOer.C(new Small(5))), "80 02 00 05", "81 00 02 80");
        row("ViaCoer", new ViaCoer(true, new ViaCoer.C(new Small(5))), "80 10 00 05", "88 00 02 80");
        row("TwiceOer", new TwiceOer(new TwiceOer.A(new Small(1)), new TwiceOer.B(new Small(258))),
                "02 00 01 02 01 02", "02 00 01 02 01 02");
        refused("ViaBer without -ber", new ViaBer(new ViaBer.C(new Small(5))), "BER");
        refused("ViaXer without -xer", new ViaXer(new ViaXer.C(new Small(5))), "BASIC XER");
        if (failures == 0) System.out.println("ok");
        System.exit(failures == 0 ? 0 : 1);
    }
}
