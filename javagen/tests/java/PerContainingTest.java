// Contents constraints of testdata/java/per-containing.asn through the PER methods of a
// -toed -per tree, aligned (A) and unaligned (U), with the coder's option for contained
// values on. The contained value is a complete encoding of its own (X.691 11.1: padded to an
// octet, one zero octet when empty) and the carrier adds its length determinant (X.691 11.9):
//   Octets holding Small 5: the whole number 05 in 8 bits, then the length 01: A and U 01 05;
//     holding 0: 01 00.
//   Bits holding Small 5: 8 bits, so the length is 08: A and U 08 05.
//   Pair { b TRUE, a 5 }: A 1, padding, 05: 80 05; U 1 then 00000101: 82 80.
//   Wrapped (no ENCODED BY) follows the coder: A 02 80 05, U 02 82 80.
//   ViaAligned and ViaUnaligned keep their variant whatever the coder: 02 80 05 and 02 82 80.
//   BitsAligned: the 16 bits of aligned PER: 10 80 05.
//   Holder { flag TRUE, o Pair }: A 1, padding, 02 80 05: 80 02 80 05; U 1, 00000010,
//     10000010 10000000: 81 41 40 00.
// Carriers with an extensible size (X.691 16.6, 17.3): an extension bit, 0 when the carrier's
// length lies in the root, and then the length with the root's bounds (a constrained whole
// number, 16.11 and 17.8, the contents octet-aligned under ALIGNED); 1 outside it, and then
// the length as for no size constraint (11.9.3.6). The contained INTEGER is unconstrained
// (X.691 12.2.6: a length octet and the octets of the two's complement):
//   SizedOctets, SIZE(2..3, ...), length 2..3 in one bit:
//     5 (01 05, the lower bound): A 0 0, padding, 01 05: 00 01 05; U 0 0 01 05: 00 41 40.
//     300 (02 01 2C, the upper bound): A 0 1, padding: 40 02 01 2C; U 40 80 4B 00.
//     100000 (03 01 86 A0, beyond the root): A 1, padding, 04 03 01 86 A0: 80 04 03 01 86 A0;
//       U 1 00000100 then the four octets: 82 01 80 C3 50 00.
//     the given octet FF (below the root): A 80 01 FF; U 80 FF 80.
//   SizedBits, SIZE(16..24, ...), length 16..24 in four bits:
//     5 (16 bits): A 0 0000, padding, 01 05: 00 01 05; U 00 08 28.
//     300 (24 bits): A 0 1000: 40 02 01 2C; U 40 10 09 60.
//     100000 (32 bits): A 1, padding, 20 03 01 86 A0: 80 20 03 01 86 A0; U 90 01 80 C3 50 00.
// Octets given already are written as they stand; without the option the octets are kept and
// no value is decoded; a carrier with more than the contained value, or one too short for it,
// is refused; ENCODED BY BER without -ber refuses to encode. Prints "ok" or the failures.
import com.vyr.asn1.AbstractData;
import com.vyr.coders.Coder;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PerCoder;
import per_containing.percontaining.*;

public class PerContainingTest {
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
        row(label, value, aligned, unaligned, null);
    }

    // `carrier` is the octets the carrier holds (null: the encoding after its length octet).
    static void row(String label, AbstractData value, String aligned, String unaligned, String carrier) {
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
                String held = carrier != null ? carrier.replace(" ", "") : expected[i].substring(2);
                if (!hex(((com.vyr.asn1.AbstractOpenType) back).getEncodedValue()).equals(held))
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

    static Pair pair() {
        return new Pair(true, 5);
    }

    public static void main(String[] args) throws Exception {
        row("Octets holding 5", new Octets(new Small(5)), "01 05", "01 05");
        row("Octets holding 0", new Octets(new Small(0)), "01 00", "01 00");
        row("Bits holding 5", new Bits(new Small(5)), "08 05", "08 05");
        row("Wrapped", new Wrapped(new Pair(true, 5)), "02 80 05", "02 82 80");
        row("ViaAligned", new ViaAligned(new Pair(true, 5)), "02 80 05", "02 80 05");
        row("ViaUnaligned", new ViaUnaligned(new Pair(true, 5)), "02 82 80", "02 82 80");
        row("BitsAligned", new BitsAligned(new Pair(true, 5)), "10 80 05", "10 80 05");

        row("SizedOctets holding 5", new SizedOctets(new TypeForValue11(5)), "00 01 05", "00 41 40", "01 05");
        row("SizedOctets holding 300", new SizedOctets(new TypeForValue11(300)), "40 02 01 2C", "40 80 4B 00", "02 01 2C");
        row("SizedOctets holding 100000", new SizedOctets(new TypeForValue11(100000)), "80 04 03 01 86 A0",
                "82 01 80 C3 50 00", "03 01 86 A0");
        row("SizedBits holding 5", new SizedBits(new TypeForValue12(5)), "00 01 05", "00 08 28", "01 05");
        row("SizedBits holding 300", new SizedBits(new TypeForValue12(300)), "40 02 01 2C", "40 10 09 60", "02 01 2C");
        row("SizedBits holding 100000", new SizedBits(new TypeForValue12(100000)), "80 20 03 01 86 A0",
                "90 01 80 C3 50 00", "03 01 86 A0");
        String[] below = {"8001FF", "80FF80"};
        for (int i = 0; i < 2; ++i) {
            String what = "SizedOctets given FF" + (i == 0 ? " aligned" : " unaligned");
            String got = encode(coder(i == 0, true), new SizedOctets(bytes("FF")));
            if (!got.equals(below[i])) fail(what + ": encoded as " + got + " instead of " + below[i]);
            SizedOctets back = (SizedOctets) decode(coder(i == 0, false), below[i], new SizedOctets());
            if (back.getDecodedValue() != null || !hex(back.getEncodedValue()).equals("FF"))
                fail(what + ": decoded as " + hex(back.getEncodedValue()) + " holding " + back.getDecodedValue());
        }

        // A CONTAINING component after a presence-free BOOLEAN.
        String[] holder = {"80028005", "81414000"};
        for (int i = 0; i < 2; ++i) {
            String what = "Holder" + (i == 0 ? " aligned" : " unaligned");
            Holder value = new Holder(true, new Holder.O(new Pair(true, 5)));
            PerCoder coder = coder(i == 0, true);
            String got = encode(coder, value);
            if (!got.equals(holder[i])) fail(what + ": encoded as " + got + " instead of " + holder[i]);
            Holder back = (Holder) decode(coder, holder[i], new Holder());
            if (!back.getFlag()) fail(what + ": lost the flag");
            AbstractData decoded = back.getO().getDecodedValue();
            if (decoded == null || !new Pair(true, 5).abstractEqualTo(decoded))
                fail(what + ": decoded the contained value " + decoded);
        }

        // Octets given already go out as they stand, even when they hold no valid value.
        String given = encode(coder(true, true), new Wrapped(bytes("FFFF")));
        if (!given.equals("02FFFF")) fail("given octets: encoded as " + given);

        // Without the option, the octets are kept and nothing is decoded from them.
        Wrapped kept = (Wrapped) decode(coder(true, false), "02 80 05", new Wrapped());
        if (kept.getDecodedValue() != null) fail("without the option: decoded " + kept.getDecodedValue());
        if (!hex(kept.getEncodedValue()).equals("8005")) fail("without the option: kept " + hex(kept.getEncodedValue()));

        // Carriers that hold more than the contained value, or too little for it.
        refused("Octets with an octet beyond the value", new Octets(), "02 05 00", true);
        refused("Octets with an octet beyond the value", new Octets(), "02 05 00", false);
        refused("Bits with bits beyond the value", new Bits(), "10 05 00", true);
        refused("Bits with one bit beyond the value", new Bits(), "09 05 00", false);
        refused("Wrapped with an octet beyond the value", new Wrapped(), "03 80 05 00", true);
        refused("Wrapped with an octet beyond the value", new Wrapped(), "03 82 80 00", false);
        refused("ViaUnaligned with an octet beyond the value", new ViaUnaligned(), "03 82 80 00", true);
        refused("ViaAligned with an octet beyond the value", new ViaAligned(), "03 80 05 00", false);
        refused("Wrapped too short for its value", new Wrapped(), "01 80", true);
        refused("Bits too short for its value", new Bits(), "04 50", true);
        refused("Octets cut inside the carrier", new Octets(), "02 05", true);
        refused("SizedOctets with an octet beyond the value", new SizedOctets(), "40 01 05 00", true);
        refused("SizedBits with bits beyond the value", new SizedBits(), "40 08 28 00", false);
        refused("SizedOctets cut after its extension bit", new SizedOctets(), "80", true);

        // ENCODED BY a rule whose methods were not written.
        try {
            encode(coder(true, true), new ViaBer(new Pair(true, 5)));
            fail("ViaBer without -ber: encoded");
        } catch (EncoderException e) {
            if (!String.valueOf(e.getMessage()).contains("switching from PER to BER has not been implemented yet"))
                fail("ViaBer without -ber: " + e.getMessage());
        }
        ViaBer ber = (ViaBer) decode(coder(true, true), "02 01 02", new ViaBer());
        if (ber.getDecodedValue() != null || !hex(ber.getEncodedValue()).equals("0102"))
            fail("ViaBer without -ber: decoded " + ber.getDecodedValue());

        if (failures == 0) System.out.println("ok");
        System.exit(failures == 0 ? 0 : 1);
    }
}
