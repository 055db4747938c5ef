// Contents constraints of testdata/java/per-containing-rules.asn whose contained value another
// rule encodes, through the PER methods of a -toed -per -ber -der -oer -coer tree, aligned and
// unaligned alike (the carrier's length octet is octet-aligned at the start of the encoding),
// with the coder's option for contained values on. Pair { b TRUE, a 5 }:
//   BER and DER (X.690 8.2, 8.3, 8.9, automatic tags [0] [1]): 30 06 80 01 FF 81 01 05, so
//     ViaBer and ViaDer are 08 30 06 80 01 FF 81 01 05.
//   Basic OER (X.696 clause 11 BOOLEAN FF, clause 10 one octet for 0..255): FF 05, so ViaOer is
//     02 FF 05; BitsOer by canonical OER is its 16 bits: 10 FF 05.
// Contents that do not fill the carrier are refused. Prints "ok" or the failures.
import com.vyr.asn1.AbstractData;
import com.vyr.coders.Coder;
import com.vyr.coders.DecoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PerCoder;
import per_containing_rules.percontainingrules.*;

public class PerContainingRulesTest {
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

    static PerCoder coder(boolean aligned, boolean values) {
        PerCoder coder = new PerCoder(aligned);
        if (values) coder.enableOption(Coder.cENCDEC_CONTAINED_VALUE);
        return coder;
    }

    static String encode(PerCoder coder, AbstractData value) throws Exception {
        OutputBitStream sink = new OutputBitStream();
        try {
            value.getClass().getMethod("encode", PerCoder.class, OutputBitStream.class).invoke(value, coder, sink);
        } catch (java.lang.reflect.InvocationTargetException e) {
            throw (Exception) e.getCause();
        }
        coder.completeOuterLevelEncoding(sink);
        return hex(sink.saveAsByteArray());
    }

    static AbstractData decode(PerCoder coder, String octets, AbstractData prototype) throws Exception {
        try {
            return (AbstractData) prototype.getClass().getMethod("decode", PerCoder.class, InputBitStream.class)
                    .invoke(prototype, coder, new InputBitStream(bytes(octets)));
        } catch (java.lang.reflect.InvocationTargetException e) {
            throw (Exception) e.getCause();
        }
    }

    static void row(String label, AbstractData value, String aligned, String unaligned) {
        String[] expected = {aligned.replace(" ", ""), unaligned.replace(" ", "")};
        for (int i = 0; i < 2; ++i) {
            String what = label + (i == 0 ? " aligned" : " unaligned");
            try {
                PerCoder coder = coder(i == 0, true);
                String got = encode(coder, value);
                if (!got.equals(expected[i])) fail(what + ": encoded as " + got + " instead of " + expected[i]);
                if (coder.isAligned() != (i == 0)) fail(what + ": the coder's variant was not restored");
                AbstractData back = decode(coder, expected[i], value.getClass().getDeclaredConstructor().newInstance());
                if (coder.isAligned() != (i == 0)) fail(what + ": the coder's variant was not restored after decoding");
                AbstractData contained = ((com.vyr.asn1.AbstractOpenType) value).getDecodedValue();
                AbstractData decoded = ((com.vyr.asn1.AbstractOpenType) back).getDecodedValue();
                if (decoded == null || !contained.abstractEqualTo(decoded))
                    fail(what + ": decoded the contained value " + decoded + ", not " + contained);
                if (!hex(((com.vyr.asn1.AbstractOpenType) back).getEncodedValue()).equals(expected[i].substring(2)))
                    fail(what + ": kept the octets " + hex(((com.vyr.asn1.AbstractOpenType) back).getEncodedValue()));
            } catch (Exception e) {
                fail(what + ": " + e + " / " + e.getCause());
            }
        }
    }

    // A decoder's refusal all along its causes: no run-time exception.
    static boolean refusal(Throwable t) {
        for (; t != null; t = t.getCause())
            if (t instanceof RuntimeException || t instanceof Error) return false;
        return true;
    }

    static void refused(String label, AbstractData prototype, String octets, boolean aligned) {
        try {
            AbstractData value = decode(coder(aligned, true), octets, prototype);
            fail(label + ": decoded as " + value + " holding " + ((com.vyr.asn1.AbstractOpenType) value).getDecodedValue());
        } catch (DecoderException e) {
            if (!refusal(e)) fail(label + ": refused with " + e + " / " + e.getCause());
        } catch (Exception e) {
            fail(label + ": refused with " + e);
        }
    }

    public static void main(String[] args) throws Exception {
        String ber = "08 30 06 80 01 FF 81 01 05";
        row("ViaBer", new ViaBer(new Pair(true, 5)), ber, ber);
        row("ViaDer", new ViaDer(new Pair(true, 5)), ber, ber);
        row("ViaOer", new ViaOer(new Pair(true, 5)), "02 FF 05", "02 FF 05");
        row("BitsOer", new BitsOer(new Pair(true, 5)), "10 FF 05", "10 FF 05");
        refused("ViaBer with an octet beyond the contents", new ViaBer(), "09 30 06 80 01 FF 81 01 05 00", true);
        refused("ViaDer with an octet beyond the contents", new ViaDer(), "09 30 06 80 01 FF 81 01 05 00", false);
        refused("ViaOer with an octet beyond the contents", new ViaOer(), "03 FF 05 00", true);
        refused("BitsOer with bits beyond the contents", new BitsOer(), "11 FF 05 00", false);
        refused("ViaBer cut inside the contents", new ViaBer(), "07 30 06 80 01 FF 81 01", true);
        refused("ViaOer cut inside the contents", new ViaOer(), "01 FF", false);
        if (failures == 0) System.out.println("ok");
        System.exit(failures == 0 ? 0 : 1);
    }
}
