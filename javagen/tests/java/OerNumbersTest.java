// Encodes values of the OER integer, ENUMERATED, BOOLEAN and NULL PDUs of oer-numbers.asn with their
// generated methods under basic and canonical OER, compares the octets with the ones
// worked out by hand from X.696 (clauses 9 to 12), decodes them back and compares the
// values; then the failures: a value outside a fixed-size range, a short input, a number
// that names no enumerator, the long form of a small enumeration number under canonical
// OER, and a BOOLEAN octet other than 0x00 and 0xFF
// under both variants. Prints
// "OerNumbersTest: passed" when every check holds.
import com.vyr.asn1.AbstractData;
import com.vyr.coders.InputBitStream;
import demo.oer.oernumbers.*;

public class OerNumbersTest {
    public static void main(String[] args) {
        // Fixed-size integers: the octets of the value alone, no length (X.696 10.3, 10.4).
        OerRows.row("Octet 200", new Octet(200), Octet::new, OerRows.octets(0xC8));
        OerRows.row("Octet 0", new Octet(0), Octet::new, OerRows.octets(0x00));
        OerRows.row("Signed -2", new Signed(-2), Signed::new, OerRows.octets(0xFE));
        OerRows.row("Signed 127", new Signed(127), Signed::new, OerRows.octets(0x7F));
        OerRows.row("Signed -128", new Signed(-128), Signed::new, OerRows.octets(0x80));
        OerRows.row("Pair 256", new Pair(256), Pair::new, OerRows.octets(0x01, 0x00));
        OerRows.row("Mid -129", new Mid(-129), Mid::new, OerRows.octets(0xFF, 0x7F));
        OerRows.row("Quad 65536", new Quad(65536), Quad::new, OerRows.octets(0x00, 0x01, 0x00, 0x00));
        OerRows.row("Eight 4294967296", new Eight(4294967296L), Eight::new, OerRows.octets(0, 0, 0, 1, 0, 0, 0, 0));
        OerRows.row("Wide -1", new Wide(-1), Wide::new, OerRows.octets(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF));
        OerRows.row("Wide -2147483649", new Wide(-2147483649L), Wide::new,
            OerRows.octets(0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF));
        // Length-prefixed integers: a length octet and the fewest octets (X.696 10.6, 10.8).
        OerRows.row("Any 0", new Any(0), Any::new, OerRows.octets(0x01, 0x00));
        OerRows.row("Any 128", new Any(128), Any::new, OerRows.octets(0x02, 0x00, 0x80));
        OerRows.row("Any -1", new Any(-1), Any::new, OerRows.octets(0x01, 0xFF));
        OerRows.row("Any -129", new Any(-129), Any::new, OerRows.octets(0x02, 0xFF, 0x7F));
        OerRows.row("Any max", new Any(Long.MAX_VALUE), Any::new, OerRows.octets(0x08, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF));
        OerRows.row("Natural 0", new Natural(0), Natural::new, OerRows.octets(0x01, 0x00));
        OerRows.row("Natural 255", new Natural(255), Natural::new, OerRows.octets(0x01, 0xFF));
        OerRows.row("Natural 256", new Natural(256), Natural::new, OerRows.octets(0x02, 0x01, 0x00));
        // An extensible constraint counts as none: 200 takes a sign octet (X.696 10.2).
        OerRows.row("Ext 5", new Ext(5), Ext::new, OerRows.octets(0x01, 0x05));
        OerRows.row("Ext 200", new Ext(200), Ext::new, OerRows.octets(0x02, 0x00, 0xC8));
        // BOOLEAN (X.696 11) and NULL (X.696 12: no octets).
        OerRows.row("Flag TRUE", new Flag(true), Flag::new, OerRows.octets(0xFF));
        OerRows.row("Flag FALSE", new Flag(false), Flag::new, OerRows.octets(0x00));
        OerRows.row("Nothing", new Nothing(), Nothing::new, OerRows.octets());

        // REAL (X.696 12): the IEEE 754 binary32 or binary64 octets when the constraint
        // allows them, else a length and the X.690 contents: 1.5 = 3 x 2^-1 is 0x80 (binary,
        // base 2, one exponent octet), exponent 0xFF, mantissa 0x03; zero has no contents.
        OerRows.row("Binary32 1.5", new Binary32(1.5), Binary32::new, OerRows.octets(0x3F, 0xC0, 0x00, 0x00));
        OerRows.row("Binary32 -2", new Binary32(-2.0), Binary32::new, OerRows.octets(0xC0, 0x00, 0x00, 0x00));
        OerRows.row("Binary64 1.5", new Binary64(1.5), Binary64::new, OerRows.octets(0x3F, 0xF8, 0, 0, 0, 0, 0, 0));
        OerRows.row("Binary64 0.1", new Binary64(0.1), Binary64::new, OerRows.octets(0x3F, 0xB9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A));
        OerRows.row("Plain 1.5", new Plain(1.5), Plain::new, OerRows.octets(0x03, 0x80, 0xFF, 0x03));
        OerRows.row("Plain 0", new Plain(0.0), Plain::new, OerRows.octets(0x00));

        // ENUMERATED (X.696 11): 0 to 127 in one octet, any other number as 0x80 plus its
        // octet count and its two's complement octets.
        OerRows.row("Color red", Color.red, () -> Color.red, OerRows.octets(0x00));
        OerRows.row("Color green", Color.green, () -> Color.red, OerRows.octets(0x05));
        OerRows.row("Color blue", Color.blue, () -> Color.red, OerRows.octets(0x82, 0x00, 0xC8));
        OerRows.decodeFails("Color 7, no enumerator", Color.red, false, OerRows.octets(0x07));
        OerRows.decodeFails("Color 5 in the long form under canonical OER", Color.red, true, OerRows.octets(0x81, 0x05));
        try {
            AbstractData green = OerRows.invokeDecode(Color.red, OerRows.coder(false), new InputBitStream(OerRows.octets(0x81, 0x05)));
            if (green != Color.green) OerRows.fail("Color 5 in the long form under basic OER gave " + green);
        } catch (Exception e) {
            OerRows.fail("Color 5 in the long form under basic OER: " + e);
        }

        OerRows.encodeFails("Octet 256", new Octet(256));
        OerRows.encodeFails("Octet -1", new Octet(-1));
        OerRows.encodeFails("Signed 128", new Signed(128));
        OerRows.encodeFails("Signed -129", new Signed(-129));
        OerRows.encodeFails("Pair 65536", new Pair(65536));
        OerRows.encodeFails("Mid 32768", new Mid(32768));
        OerRows.encodeFails("Natural -1", new Natural(-1));

        OerRows.decodeFails("Pair from one octet", new Pair(), false, OerRows.octets(0x01));
        OerRows.decodeFails("Any with a length beyond the input", new Any(), false, OerRows.octets(0x03, 0x01));
        OerRows.decodeFails("Octet from nothing", new Octet(), false, OerRows.octets());
        OerRows.decodeFails("Flag 0x01 under canonical OER", new Flag(), true, OerRows.octets(0x01));
        try {
            Flag relaxed = (Flag) OerRows.invokeDecode(new Flag(), OerRows.coder(false), new InputBitStream(OerRows.octets(0x01)));
            if (!relaxed.booleanValue()) OerRows.fail("Flag 0x01 under basic OER is not TRUE");
        } catch (Exception e) {
            OerRows.fail("Flag 0x01 under basic OER: " + e);
        }

        OerRows.finish("OerNumbersTest");
    }
}
