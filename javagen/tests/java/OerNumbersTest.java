// Encodes values of the OER integer, BOOLEAN and NULL PDUs of oer-numbers.asn with their
// generated methods under basic and canonical OER, compares the octets with the ones
// worked out by hand from X.696 (clauses 10, 11 and 12), decodes them back and compares
// the values; then the failures: a value outside a fixed-size range, a short input, and
// a BOOLEAN octet other than 0x00 and 0xFF under both variants. Prints
// "OerNumbersTest: passed" when every check holds.
import com.vyr.asn1.AbstractData;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.oer.OerCoder;
import demo.oer.oernumbers.*;

import java.util.Arrays;
import java.util.function.Supplier;

public class OerNumbersTest {
    private static int failures = 0;

    private static void fail(String what) {
        System.out.println("FAIL: " + what);
        ++failures;
    }

    private static byte[] octets(int... values) {
        byte[] bytes = new byte[values.length];
        for (int i = 0; i < values.length; ++i)
            bytes[i] = (byte) values[i];
        return bytes;
    }

    private static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder();
        for (byte b : bytes)
            text.append(String.format("%02X ", b & 0xFF));
        return text.toString().trim();
    }

    private static OerCoder coder(boolean canonical) {
        OerCoder coder = new OerCoder();
        coder.setCanonical(canonical);
        return coder;
    }

    // One value: its encoding, the count of bits the encoder reports, the decoded value.
    private static void row(String label, AbstractData value, Supplier<AbstractData> fresh, byte[] expected) {
        for (boolean canonical : new boolean[] {false, true}) {
            String where = label + (canonical ? " (canonical)" : " (basic)");
            try {
                OutputBitStream sink = new OutputBitStream();
                int bits = invokeEncode(value, coder(canonical), sink);
                byte[] got = sink.toByteArray();
                if (!Arrays.equals(got, expected))
                    fail(where + ": encoded " + hex(got) + ", expected " + hex(expected));
                if (bits != 8 * expected.length) fail(where + ": " + bits + " bits reported for " + expected.length + " octets");
                InputBitStream source = new InputBitStream(expected);
                AbstractData decoded = invokeDecode(fresh.get(), coder(canonical), source);
                if (!decoded.equals(value)) fail(where + ": decoded " + decoded + ", expected " + value);
                if (source.bitsLeft() != 0) fail(where + ": " + source.bitsLeft() + " bits left after decoding");
            } catch (Exception e) {
                fail(where + ": " + e);
            }
        }
    }

    private static int invokeEncode(AbstractData value, OerCoder coder, OutputBitStream sink) throws Exception {
        return (Integer) value.getClass().getMethod("encode", OerCoder.class, OutputBitStream.class).invoke(value, coder, sink);
    }

    private static AbstractData invokeDecode(AbstractData value, OerCoder coder, InputBitStream source) throws Exception {
        try {
            return (AbstractData) value.getClass().getMethod("decode", OerCoder.class, InputBitStream.class)
                .invoke(value, coder, source);
        } catch (java.lang.reflect.InvocationTargetException e) {
            throw (Exception) e.getCause();
        }
    }

    private static void encodeFails(String label, AbstractData value) {
        try {
            invokeEncode(value, coder(false), new OutputBitStream());
            fail(label + ": encoded a value outside the range");
        } catch (java.lang.reflect.InvocationTargetException e) {
            if (!(e.getCause() instanceof EncoderException)) fail(label + ": " + e.getCause());
        } catch (Exception e) {
            fail(label + ": " + e);
        }
    }

    private static void decodeFails(String label, AbstractData value, boolean canonical, byte[] input) {
        try {
            AbstractData decoded = invokeDecode(value, coder(canonical), new InputBitStream(input));
            fail(label + ": decoded " + decoded);
        } catch (DecoderException e) {
            // the expected outcome
        } catch (Exception e) {
            fail(label + ": " + e);
        }
    }

    public static void main(String[] args) {
        // Fixed-size integers: the octets of the value alone, no length (X.696 10.3, 10.4).
        row("Octet 200", new Octet(200), Octet::new, octets(0xC8));
        row("Octet 0", new Octet(0), Octet::new, octets(0x00));
        row("Signed -2", new Signed(-2), Signed::new, octets(0xFE));
        row("Signed 127", new Signed(127), Signed::new, octets(0x7F));
        row("Signed -128", new Signed(-128), Signed::new, octets(0x80));
        row("Pair 256", new Pair(256), Pair::new, octets(0x01, 0x00));
        row("Mid -129", new Mid(-129), Mid::new, octets(0xFF, 0x7F));
        row("Quad 65536", new Quad(65536), Quad::new, octets(0x00, 0x01, 0x00, 0x00));
        row("Eight 4294967296", new Eight(4294967296L), Eight::new, octets(0, 0, 0, 1, 0, 0, 0, 0));
        row("Wide -1", new Wide(-1), Wide::new, octets(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF));
        row("Wide -2147483649", new Wide(-2147483649L), Wide::new,
            octets(0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF));
        // Length-prefixed integers: a length octet and the fewest octets (X.696 10.6, 10.8).
        row("Any 0", new Any(0), Any::new, octets(0x01, 0x00));
        row("Any 128", new Any(128), Any::new, octets(0x02, 0x00, 0x80));
        row("Any -1", new Any(-1), Any::new, octets(0x01, 0xFF));
        row("Any -129", new Any(-129), Any::new, octets(0x02, 0xFF, 0x7F));
        row("Any max", new Any(Long.MAX_VALUE), Any::new, octets(0x08, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF));
        row("Natural 0", new Natural(0), Natural::new, octets(0x01, 0x00));
        row("Natural 255", new Natural(255), Natural::new, octets(0x01, 0xFF));
        row("Natural 256", new Natural(256), Natural::new, octets(0x02, 0x01, 0x00));
        // An extensible constraint counts as none: 200 takes a sign octet (X.696 10.2).
        row("Ext 5", new Ext(5), Ext::new, octets(0x01, 0x05));
        row("Ext 200", new Ext(200), Ext::new, octets(0x02, 0x00, 0xC8));
        // BOOLEAN (X.696 11) and NULL (X.696 12: no octets).
        row("Flag TRUE", new Flag(true), Flag::new, octets(0xFF));
        row("Flag FALSE", new Flag(false), Flag::new, octets(0x00));
        row("Nothing", new Nothing(), Nothing::new, octets());

        encodeFails("Octet 256", new Octet(256));
        encodeFails("Octet -1", new Octet(-1));
        encodeFails("Signed 128", new Signed(128));
        encodeFails("Signed -129", new Signed(-129));
        encodeFails("Pair 65536", new Pair(65536));
        encodeFails("Mid 32768", new Mid(32768));
        encodeFails("Natural -1", new Natural(-1));

        decodeFails("Pair from one octet", new Pair(), false, octets(0x01));
        decodeFails("Any with a length beyond the input", new Any(), false, octets(0x03, 0x01));
        decodeFails("Octet from nothing", new Octet(), false, octets());
        decodeFails("Flag 0x01 under canonical OER", new Flag(), true, octets(0x01));
        try {
            Flag relaxed = (Flag) invokeDecode(new Flag(), coder(false), new InputBitStream(octets(0x01)));
            if (!relaxed.booleanValue()) fail("Flag 0x01 under basic OER is not TRUE");
        } catch (Exception e) {
            fail("Flag 0x01 under basic OER: " + e);
        }

        if (failures == 0) System.out.println("OerNumbersTest: passed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
