// Encodes values of the octet-string and character-string PDUs of oer-strings.asn with
// their generated methods under basic and canonical OER and compares the octets with the
// ones worked out by hand from X.696 (clauses 8.6, 17 and 27: a length determinant, short
// or long form, unless a SIZE constraint of one size that is not extensible fixes it),
// decodes them back and compares the values; then the sizes the encoders refuse and the
// inputs the decoders refuse. Prints "OerStringsTest: passed" when every check holds.
import demo.oer.oerstrings.*;

public class OerStringsTest {
    private static byte[] repeated(int prefix0, int prefix1, int octet, int count) {
        byte[] bytes = new byte[count + 2];
        bytes[0] = (byte) prefix0;
        bytes[1] = (byte) prefix1;
        for (int i = 0; i < count; ++i)
            bytes[2 + i] = (byte) octet;
        return bytes;
    }

    public static void main(String[] args) {
        byte[] four = OerRows.octets(0x01, 0x02, 0x03, 0x04);
        // A fixed size leaves the length out; an extensible or ranged one keeps it.
        OerRows.row("Four", new Four(four), Four::new, four);
        OerRows.row("FourExt", new FourExt(four), FourExt::new, OerRows.octets(0x04, 0x01, 0x02, 0x03, 0x04));
        OerRows.row("UpToFour", new UpToFour(OerRows.octets(0xAA)), UpToFour::new, OerRows.octets(0x01, 0xAA));
        OerRows.row("Empty", new Empty(new byte[0]), Empty::new, OerRows.octets());
        OerRows.row("Octets empty", new Octets(new byte[0]), Octets::new, OerRows.octets(0x00));
        // 127 octets still take the short form; 200 the long form 0x81 0xC8 (X.696 8.6).
        byte[] short127 = repeated(0x7F, 0x55, 0x55, 126);
        byte[] value127 = new byte[127];
        java.util.Arrays.fill(value127, (byte) 0x55);
        OerRows.row("Octets 127", new Octets(value127), Octets::new, short127);
        byte[] value200 = new byte[200];
        java.util.Arrays.fill(value200, (byte) 0x55);
        OerRows.row("Octets 200", new Octets(value200), Octets::new, repeated(0x81, 0xC8, 0x55, 200));

        // UTF8String: the UTF-8 octets with their length, U+00E9 as two octets.
        OerRows.row("Text e-acute", new Text("\u00E9"), Text::new, OerRows.octets(0x02, 0xC3, 0xA9));
        OerRows.row("Text A euro", new Text("A\u20AC"), Text::new, OerRows.octets(0x04, 0x41, 0xE2, 0x82, 0xAC));
        // IA5String (SIZE (3)) is a known-multiplier string of fixed size: no length.
        OerRows.row("Code", new Code("abc"), Code::new, OerRows.octets(0x61, 0x62, 0x63));
        // GeneralString is no known-multiplier string: the length stays.
        OerRows.row("General", new General("abc"), General::new, OerRows.octets(0x03, 0x61, 0x62, 0x63));
        OerRows.row("Name", new Name("Hi"), Name::new, OerRows.octets(0x02, 0x48, 0x69));
        OerRows.row("Digits", new Digits("123"), Digits::new, OerRows.octets(0x03, 0x31, 0x32, 0x33));
        // BMPString (SIZE (2)): two characters of two octets, no length.
        OerRows.row("Wide", new Wide("A\u00E9"), Wide::new, OerRows.octets(0x00, 0x41, 0x00, 0xE9));
        // UniversalString: four octets a character, U+1F600 beyond the BMP.
        OerRows.row("Universal", new Universal("A\uD83D\uDE00"), Universal::new,
                    OerRows.octets(0x08, 0x00, 0x00, 0x00, 0x41, 0x00, 0x01, 0xF6, 0x00));

        OerRows.encodeFails("Four of 3 octets", new Four(OerRows.octets(1, 2, 3)));
        OerRows.encodeFails("Empty of 1 octet", new Empty(OerRows.octets(1)));
        OerRows.encodeFails("Code of 2 characters", new Code("ab"));
        OerRows.encodeFails("Wide of 1 character", new Wide("A"));

        OerRows.decodeFails("Four from 3 octets", new Four(), false, OerRows.octets(1, 2, 3));
        OerRows.decodeFails("Octets with a long length beyond the input", new Octets(), false, OerRows.octets(0x81, 0xC8, 0x00));
        OerRows.decodeFails("Text that is no UTF-8", new Text(), false, OerRows.octets(0x01, 0xFF));
        OerRows.decodeFails("Universal of 3 octets", new Universal(), false, OerRows.octets(0x03, 0x00, 0x00, 0x41));
        OerRows.decodeFails("Wide with a lone surrogate", new Wide(), true, OerRows.octets(0xD8, 0x00, 0x00, 0x41));

        OerRows.finish("OerStringsTest");
    }
}
