// With a real JVM, over the classes that jalvern writes with "-toed -xer -cxer -ber" for
// xer-bit-containers.asn (package demo.xbits): a BIT STRING CONTAINING a value is written,
// under canonical XER, as the contained type's element inside the container's element
// (without ENCODED BY), or as the bits of the contained value's encoding in the rule that
// ENCODED BY names, as the characters 0 and 1 (X.693: a BIT STRING's value as binary
// digits); and read back. Inner { v 5, ok TRUE } is <Inner><v>5</v><ok><true/></ok></Inner>
// in canonical XER (X.693) and 30 06 80 01 05 81 01 FF in BER (X.690).
// Prints "all passed" or the failures and exits 1.
import com.vyr.coders.xer.XerCoder;
import com.vyr.coders.xer.XerReader;
import com.vyr.coders.xer.XerWriter;
import demo.xbits.xer_bit_containers.*;
import java.nio.charset.StandardCharsets;

public class XerBitContainersTest {
    static int failures = 0;

    static void fail(String what) {
        ++failures;
        System.out.println("FAILED: " + what);
    }

    // The octets as binary digits, first bit first.
    static String bits(byte[] octets) {
        StringBuilder text = new StringBuilder();
        for (byte b : octets)
            for (int i = 7; i >= 0; --i) text.append(((b >> i) & 1) != 0 ? '1' : '0');
        return text.toString();
    }

    static final String INNER = "<Inner><v>5</v><ok><true/></ok></Inner>";
    static final byte[] BER = {0x30, 0x06, (byte) 0x80, 0x01, 0x05, (byte) 0x81, 0x01, (byte) 0xFF};
    static final String DOCUMENT = "<Bits><plain>" + INNER + "</plain><asXer>"
            + bits(INNER.getBytes(StandardCharsets.UTF_8)) + "</asXer><asBer>" + bits(BER) + "</asBer></Bits>";

    static XerCoder coder(boolean canonical, boolean contained) {
        XerCoder coder = new XerCoder();
        if (canonical) coder.setVariant(XerCoder.cCANONICAL_XER);
        if (contained) coder.enableOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);
        return coder;
    }

    static String encode(Bits b, boolean contained) throws Exception {
        XerWriter sink = new XerWriter();
        sink.startTag("Bits");
        b.encode(coder(true, contained), sink);
        sink.endTag("Bits");
        return new String(sink.toByteArray(), StandardCharsets.UTF_8);
    }

    static Bits decode(String document, boolean contained) throws Exception {
        XerCoder coder = coder(false, contained);
        XerReader source = new XerReader(document);
        return (Bits) new Bits().decode(coder, source, coder.decodeStartTag(source));
    }

    static void holds(String what, Object value) {
        if (!(value instanceof Inner)) fail(what + ": holds " + value);
        else if (((Inner) value).v.longValue() != 5 || !((Inner) value).ok.booleanValue()) fail(what + ": holds " + value);
    }

    public static void main(String[] args) throws Exception {
        Bits b = new Bits();
        b.plain = new Bits.Plain(new Inner(5, true));
        b.asXer = new Bits.AsXer(new Inner(5, true));
        b.asBer = new Bits.AsBer(new Inner(5, true));
        String got = encode(b, true);
        if (!got.equals(DOCUMENT)) fail("encodes as\n  " + got + "\ninstead of\n  " + DOCUMENT);

        Bits back = decode(DOCUMENT, true);
        holds("the element", back.plain.getDecodedValue());
        holds("ENCODED BY XER", back.asXer.getDecodedValue());
        holds("ENCODED BY BER", back.asBer.getDecodedValue());
        if (back.asBer.getEncodedValue() != null) fail("the bits stay beside the contained value");
        String again = encode(back, true);
        if (!again.equals(DOCUMENT)) fail("decoded, encodes as " + again);

        // Without the option the containers hold their bits, any number of them.
        String raw = "<Bits><plain>101</plain><asBer>" + bits(BER) + "</asBer></Bits>";
        Bits r = decode(raw, false);
        if (r.plain.getSize() != 3 || (r.plain.getEncodedValue()[0] & 0xE0) != 0xA0) fail("the bits 101: " + r.plain.getSize());
        if (r.asBer.getSize() != 64) fail("the BER bits: " + r.asBer.getSize());
        String rawAgain = encode(r, false);
        if (!rawAgain.equals(raw)) fail("the bits written back as " + rawAgain);
        // Bits after the contained encoding are refused.
        try {
            decode(DOCUMENT.replace(bits(BER) + "</asBer>", bits(BER) + "00000000</asBer>"), true);
            fail("an octet after the BER encoding was accepted");
        } catch (com.vyr.coders.DecoderException e) {
            // refused
        }
        if (failures > 0) {
            System.out.println(failures + " failure(s)");
            System.exit(1);
        }
        System.out.println("all passed");
    }
}
