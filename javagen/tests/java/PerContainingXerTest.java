// Contents constraints of testdata/java/per-containing-xer.asn whose contained value XER
// encodes, through the PER methods of a -toed -per -xer -cxer tree, aligned and unaligned,
// with the coder's option for contained values on. The carrier holds the UTF-8 octets of the
// contained value's element (X.693 8 and 9), Pair { b TRUE, a 5 }:
//   canonical XER (X.693 9: no white space, BOOLEAN as an empty element, INTEGER in decimal):
//     <Pair><b><true/></b><a>5</a></Pair>, 35 octets, so ViaCxer is 23 and the octets;
//   basic XER as the coder lays it out (a line each for the components, indented by two
//     spaces, which X.693 8.1.4 allows between elements): <Pair>\n  <b><true/></b>\n  <a>5</a>\n</Pair>,
//     42 octets, so ViaXer is 2A and the octets;
//   Holder { flag TRUE, x Pair }: the BOOLEAN's bit, then the carrier's length 23 (aligned:
//     after padding) and the octets.
// A basic XER decoder reads other white space (and none) as well; a carrier with another
// element, with text after the element, or with an element cut short is refused. Prints "ok"
// or the failures.
import com.vyr.asn1.AbstractData;
import com.vyr.coders.Coder;
import com.vyr.coders.DecoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PerCoder;
import java.nio.charset.StandardCharsets;
import per_containing_xer.percontainingxer.*;

public class PerContainingXerTest {
    static int failures = 0;

    static final String CANONICAL = "<Pair><b><true/></b><a>5</a></Pair>";
    static final String BASIC = "<Pair>\n  <b><true/></b>\n  <a>5</a>\n</Pair>";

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

    static String utf8(String text) {
        return hex(text.getBytes(StandardCharsets.UTF_8));
    }

    // A length octet and the text: a carrier at the start of an encoding.
    static String carrier(String text) {
        return String.format("%02X", text.getBytes(StandardCharsets.UTF_8).length) + utf8(text);
    }

    // The bits given as 0 and 1, padded with zeros to whole octets.
    static String packed(String bits) {
        StringBuilder padded = new StringBuilder(bits);
        while (padded.length() % 8 != 0) padded.append('0');
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < padded.length(); i += 8)
            text.append(String.format("%02X", Integer.parseInt(padded.substring(i, i + 8), 2)));
        return text.toString();
    }

    static String bits(String hex) {
        StringBuilder text = new StringBuilder();
        for (byte b : bytes(hex)) {
            String octet = Integer.toBinaryString(b & 0xFF);
            text.append("00000000".substring(octet.length())).append(octet);
        }
        return text.toString();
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

    static void row(String label, AbstractData value, String expected, String held) {
        for (int i = 0; i < 2; ++i) {
            String what = label + (i == 0 ? " aligned" : " unaligned");
            try {
                String got = encode(coder(i == 0, true), value);
                if (!got.equals(expected)) fail(what + ": encoded as " + got + " instead of " + expected);
                AbstractData back = decode(coder(i == 0, true), expected, value.getClass().getDeclaredConstructor().newInstance());
                AbstractData contained = ((com.vyr.asn1.AbstractOpenType) value).getDecodedValue();
                AbstractData decoded = ((com.vyr.asn1.AbstractOpenType) back).getDecodedValue();
                if (decoded == null || !contained.abstractEqualTo(decoded))
                    fail(what + ": decoded the contained value " + decoded + ", not " + contained);
                if (!hex(((com.vyr.asn1.AbstractOpenType) back).getEncodedValue()).equals(held))
                    fail(what + ": kept the octets " + hex(((com.vyr.asn1.AbstractOpenType) back).getEncodedValue()));
            } catch (Exception e) {
                fail(what + ": " + e + " / " + e.getCause());
            }
        }
    }

    // Decodes a carrier of the given text and compares the contained value.
    static void reads(String label, AbstractData prototype, String text, AbstractData expected) {
        try {
            AbstractData back = decode(coder(true, true), carrier(text), prototype);
            AbstractData decoded = ((com.vyr.asn1.AbstractOpenType) back).getDecodedValue();
            if (decoded == null || !expected.abstractEqualTo(decoded)) fail(label + ": decoded " + decoded);
        } catch (Exception e) {
            fail(label + ": " + e + " / " + e.getCause());
        }
    }

    // A decoder's refusal all along its causes: no run-time exception.
    static boolean refusal(Throwable t) {
        for (; t != null; t = t.getCause())
            if (t instanceof RuntimeException || t instanceof Error) return false;
        return true;
    }

    static void refused(String label, AbstractData prototype, String text) {
        try {
            AbstractData value = decode(coder(true, true), carrier(text), prototype);
            fail(label + ": decoded as " + value + " holding " + ((com.vyr.asn1.AbstractOpenType) value).getDecodedValue());
        } catch (DecoderException e) {
            if (!refusal(e)) fail(label + ": refused with " + e + " / " + e.getCause());
        } catch (Exception e) {
            fail(label + ": refused with " + e);
        }
    }

    public static void main(String[] args) throws Exception {
        row("ViaXer", new ViaXer(new Pair(true, 5)), "2A" + utf8(BASIC), utf8(BASIC));
        row("ViaCxer", new ViaCxer(new Pair(true, 5)), "23" + utf8(CANONICAL), utf8(CANONICAL));
        if (!carrier(CANONICAL).startsWith("23") || !carrier(BASIC).startsWith("2A"))
            fail("the texts are not of 35 and 42 octets");

        // The carrier after the BOOLEAN's bit: aligned after the padding, unaligned at once.
        String[] holder = {"80" + carrier(CANONICAL), packed("1" + bits(carrier(CANONICAL)))};
        for (int i = 0; i < 2; ++i) {
            String what = "Holder" + (i == 0 ? " aligned" : " unaligned");
            Holder value = new Holder(true, new Holder.X(new Pair(true, 5)));
            String got = encode(coder(i == 0, true), value);
            if (!got.equals(holder[i])) fail(what + ": encoded as " + got + " instead of " + holder[i]);
            Holder back = (Holder) decode(coder(i == 0, true), holder[i], new Holder());
            AbstractData decoded = back.getX().getDecodedValue();
            if (!back.getFlag() || decoded == null || !new Pair(true, 5).abstractEqualTo(decoded))
                fail(what + ": decoded " + back.getFlag() + " and " + decoded);
        }

        // Basic XER reads any white space between the elements, and none.
        reads("ViaXer without white space", new ViaXer(), CANONICAL, new Pair(true, 5));
        reads("ViaXer with other white space", new ViaXer(), "<Pair> <b><true/></b>\n\t<a>5</a> </Pair>",
                new Pair(true, 5));
        reads("ViaXer of another value", new ViaXer(), "<Pair><b><false/></b><a>255</a></Pair>",
                new Pair(false, 255));

        // Without the option, the octets are kept and nothing is decoded from them.
        ViaCxer kept = (ViaCxer) decode(coder(false, false), carrier(CANONICAL), new ViaCxer());
        if (kept.getDecodedValue() != null || !hex(kept.getEncodedValue()).equals(utf8(CANONICAL)))
            fail("without the option: decoded " + kept.getDecodedValue());

        refused("ViaCxer with another element", new ViaCxer(), "<Pear><b><true/></b><a>5</a></Pear>");
        refused("ViaCxer with an element after the value", new ViaCxer(), CANONICAL + "<Pair/>");
        refused("ViaCxer with text after the value", new ViaCxer(), CANONICAL + "x");
        refused("ViaCxer cut inside the value", new ViaCxer(), "<Pair><b><true/></b>");
        refused("ViaXer of no text", new ViaXer(), "");

        if (failures == 0) System.out.println("ok");
        System.exit(failures == 0 ? 0 : 1);
    }
}
