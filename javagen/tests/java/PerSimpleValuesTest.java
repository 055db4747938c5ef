// Encodes values of testdata/java/per-simple-values.asn through the generated PER encoder
// methods, aligned and unaligned, and compares the octets with those worked out by hand
// from X.691 (clauses 11.3 to 11.8 for whole numbers, 11.9 for ENUMERATED, 12 for
// BOOLEAN, 11.1.3 for the one octet of an empty outermost encoding, 16 for BIT STRING,
// 17 for OCTET STRING, 20 for SEQUENCE OF with 11.9 for its length determinants and
// fragments, 30 and 32 for character strings).
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.Coder;
import java.io.ByteArrayOutputStream;
import per_simple_values.Per_simple_values;
import per_simple_values.persimplevalues.*;

public class PerSimpleValuesTest {
    static int failures = 0;

    static String hex(byte[] octets) {
        StringBuilder text = new StringBuilder();
        for (byte b : octets) text.append(String.format("%02X", b & 0xFF));
        return text.toString();
    }

    static byte[] encode(Coder coder, AbstractData value) throws Exception {
        ByteArrayOutputStream sink = new ByteArrayOutputStream();
        coder.encode(value, sink);
        return sink.toByteArray();
    }

    // One value, its aligned and its unaligned octets.
    static void check(String label, AbstractData value, String aligned, String unaligned) {
        String[] expected = {aligned, unaligned};
        Coder[] coders = {Per_simple_values.getPERAlignedCoder(), Per_simple_values.getPERUnalignedCoder()};
        for (int i = 0; i < 2; ++i) {
            String variant = i == 0 ? "aligned" : "unaligned";
            try {
                String got = hex(encode(coders[i], value));
                if (!got.equals(expected[i])) {
                    System.out.println(label + " " + variant + ": got " + got + ", expected " + expected[i]);
                    ++failures;
                }
            } catch (Exception e) {
                System.out.println(label + " " + variant + ": " + e);
                ++failures;
            }
        }
    }

    // A value outside its root that has no extension: the encoder refuses it.
    static void refused(String label, AbstractData value, String message) {
        for (Coder coder : new Coder[] {Per_simple_values.getPERAlignedCoder(), Per_simple_values.getPERUnalignedCoder()}) {
            try {
                byte[] octets = encode(coder, value);
                System.out.println(label + ": encoded as " + hex(octets) + " instead of failing");
                ++failures;
            } catch (Exception e) {
                String text = String.valueOf(e.getMessage()) + " " + e.getCause();
                if (message != null && !text.contains(message)) {
                    System.out.println(label + ": failed without \"" + message + "\": " + text);
                    ++failures;
                }
            }
        }
    }

    static com.vyr.asn1.BOOLEAN[] booleans(String bits) {
        com.vyr.asn1.BOOLEAN[] values = new com.vyr.asn1.BOOLEAN[bits.length()];
        for (int i = 0; i < bits.length(); ++i) values[i] = new com.vyr.asn1.BOOLEAN(bits.charAt(i) == '1');
        return values;
    }

    // `count` TRUE elements of a SEQUENCE OF BOOLEAN: fragments of m times 16K elements
    // (m from 1 to 4, as many as are left) after the length octet 0xC0 + m, then the
    // remainder's length determinant (a zero octet when no element is left) and the
    // remaining bits; every part ends on an octet boundary here.
    static String fragmented(int count) {
        StringBuilder text = new StringBuilder();
        int left = count;
        while (left >= 16384) {
            int m = Math.min(left / 16384, 4);
            text.append(String.format("%02X", 0xC0 + m)).append("FF".repeat(2048 * m));
            left -= 16384 * m;
        }
        text.append(left < 128 ? String.format("%02X", left) : String.format("%04X", 0x8000 | left));
        text.append("FF".repeat(left / 8));
        if (left % 8 != 0) text.append(String.format("%02X", (0xFF << (8 - left % 8)) & 0xFF));
        return text.toString();
    }

    public static void main(String[] args) throws Exception {
        // Constrained whole numbers: range 256 is one octet (aligned: an octet-aligned field
        // that starts the encoding anyway); range 11 is a 4-bit field in both variants.
        check("Octet 0", new Octet(0), "00", "00");
        check("Octet 255", new Octet(255), "FF", "FF");
        check("Small 7", new Small(7), "70", "70");
        check("Small 10", new Small(10), "A0", "A0");
        // A single value takes no bits: the outermost encoding is one zero octet.
        check("Five 5", new Five(5), "00", "00");
        // Semi-constrained: a length octet and the offset from the lower bound in the
        // fewest octets.
        check("Natural 0", new Natural(0), "0100", "0100");
        check("Natural 300", new Natural(300), "02012C", "02012C");
        // Unconstrained: a length octet and the two's-complement octets.
        check("UpToTen -1", new UpToTen(-1), "01FF", "01FF");
        check("UpToTen 10", new UpToTen(10), "010A", "010A");
        check("Whole 128", new Whole(128), "020080", "020080");
        check("Whole -129", new Whole(-129), "02FF7F", "02FF7F");
        check("Whole 65536", new Whole(65536), "03010000", "03010000");
        check("Whole max", new Whole(Long.MAX_VALUE), "087FFFFFFFFFFFFFFF", "087FFFFFFFFFFFFFFF");
        check("Whole min", new Whole(Long.MIN_VALUE), "088000000000000000", "088000000000000000");
        // The same forms over BigInteger: a range of 40 bits is, aligned, the octet count
        // less one in 3 bits (1 to 5 octets) and the octets from an octet boundary, unaligned
        // 40 bits; a semi-constrained number counts from -5; an unconstrained one of 2^70
        // takes 9 octets.
        java.math.BigInteger big = new java.math.BigInteger("999999999999");
        check("HugeRange 5", new HugeRange(java.math.BigInteger.valueOf(5)), "0005", "0000000005");
        check("HugeRange max", new HugeRange(big), "80E8D4A50FFF", "E8D4A50FFF");
        check("HugeFrom 300", new HugeFrom(java.math.BigInteger.valueOf(300)), "020131", "020131");
        check("HugeWhole 2^70", new HugeWhole(java.math.BigInteger.ONE.shiftLeft(70)), "09400000000000000000",
                "09400000000000000000");
        check("HugeWhole -1", new HugeWhole(java.math.BigInteger.ONE.negate()), "01FF", "01FF");
        check("HugeGrown 7", new HugeGrown(java.math.BigInteger.valueOf(7)), "38", "38");
        check("HugeGrown 11", new HugeGrown(java.math.BigInteger.valueOf(11)), "80010B", "808580");
        check("HugeSeven 7", new HugeSeven(java.math.BigInteger.valueOf(7)), "00", "00");
        refused("HugeRange -1", new HugeRange(java.math.BigInteger.ONE.negate()), null);
        refused("HugeRange max + 1", new HugeRange(big.add(java.math.BigInteger.ONE)), null);
        refused("HugeFrom -6", new HugeFrom(java.math.BigInteger.valueOf(-6)), null);
        refused("HugeSeven 8", new HugeSeven(java.math.BigInteger.valueOf(8)), null);
        // Extensible root: bit 0 and 4 bits within the root; bit 1 and an unconstrained
        // number beyond it (aligned: the length octet starts on an octet boundary).
        check("Grown 7", new Grown(7), "38", "38");
        check("Grown 0", new Grown(0), "00", "00");
        check("Grown 11", new Grown(11), "80010B", "808580");
        check("Grown -1", new Grown(-1), "8001FF", "80FF80");
        // ENUMERATED: the index as a constrained whole number; an extension enumerator is
        // bit 1 and a normally small number (index - root count).
        check("Colour red", Colour.red, "00", "00");
        check("Colour blue", Colour.blue, "80", "80");
        check("Shade dark", Shade.dark, "40", "40");
        check("Shade dim", Shade.dim, "80", "80");
        check("Flag true", new Flag(true), "80", "80");
        check("Flag false", new Flag(false), "00", "00");
        check("Nothing", new Nothing(), "00", "00");
        // OCTET STRING: a fixed size of four octets has no length; no constraint is a length
        // octet; an extensible size is bit 0, the length in 3 bits and (aligned) the
        // octets on an octet boundary, or bit 1 and an unconstrained length.
        check("Four", new Four(new byte[] {1, 2, 3, 4}), "01020304", "01020304");
        check("Octets", new Octets(new byte[] {(byte) 0xAB, (byte) 0xCD}), "02ABCD", "02ABCD");
        check("Few 3", new Few(new byte[] {0x11, 0x22, 0x33}), "20112233", "21122330");
        check("Few 9", new Few(new byte[9]), "8009000000000000000000", "8480000000000000000000");
        // BIT STRING: trailing zero bits of a named-bit value do not count; a fixed size
        // of 12 bits has no length and no alignment; SIZE(0..20) is a 5-bit length and
        // (aligned) the bits on an octet boundary.
        check("Named {a}", new Named(new byte[] {(byte) 0x80}, 8), "0180", "0180");
        check("Twelve", new Twelve(new byte[] {(byte) 0xAA, (byte) 0xF0}, 12), "AAF0", "AAF0");
        check("Bits 101", new Bits(new byte[] {(byte) 0xA0}, 3), "18A0", "1D");
        // Known-multiplier strings: VisibleString has 8-bit characters aligned and 7-bit
        // ones unaligned; FROM("A".."F") maps the characters to their indexes in 4 bits
        // aligned and 3 bits unaligned. UTF8String is a length and its UTF-8 octets.
        check("Word AB", new Word("AB"), "204142", "306100");
        check("Hex CAFE", new Hex("CAFE"), "042054", "0442C0");
        check("Text", new Text("h\u00E9"), "0368C3A9", "0368C3A9");
        // SEQUENCE: the presence bits of the optional root components, then the components.
        Pair pair = new Pair();
        check("Pair {}", pair, "00", "00");
        pair.setB(false);
        check("Pair {b FALSE}", pair, "40", "40");
        pair.setA(5);
        pair.setB(true);
        check("Pair {a 5, b TRUE}", pair, "EC", "EC");
        // An extensible SEQUENCE: bit 0 without additions; with additions bit 1, the
        // addition count - 1 as a normally small length (0 000001), the additions' presence
        // bitmap, then each present addition (a group with its own presence bits) as an
        // open type: a length and the octets of its own complete encoding (aligned: both
        // on octet boundaries).
        Entry record = new Entry();
        record.setA(3);
        check("Entry {a 3}", record, "30", "30");
        Open open = new Open();
        open.setA(3);
        check("Open {a 3}", open, "30", "30");
        // CHOICE: the index as a constrained whole number (1 bit for two alternatives), then
        // the alternative; an extensible CHOICE adds bit 0 before a root index (0 bits for
        // one root alternative), or bit 1, the extension index as a normally small number
        // (0 000000) and the alternative as an open type.
        check("Pick a 5", Pick.createPickWithA(5), "50", "50");
        check("Pick b TRUE", Pick.createPickWithB(true), "C0", "C0");
        check("Wide a 5", Wide.createWideWithA(5), "50", "50");
        check("Wide c TRUE", Wide.createWideWithC(true), "800180", "800180");
        record.setZ(true);
        check("Entry {a 3, z TRUE}", record, "B0280180", "B0280C00");
        record = new Entry();
        record.setA(3);
        record.setX(2);
        check("Entry {a 3, [[x 2]]}", record, "B0300190", "B0300C80");
        // A SEQUENCE whose components are SEQUENCEs, a NULL and a string: q absent (0),
        // p with its own bits (1 0, a = 001), the NULL adds nothing, the Name "AB" (3-bit
        // length 1, aligned: the characters from an octet boundary).
        Outer outer = new Outer();
        Inner inner = new Inner();
        inner.setA(1);
        outer.setP(inner);
        outer.setN(new com.vyr.asn1.Null());
        outer.setW(new Name("AB"));
        check("Outer", outer, "44804142", "44C184");
        // SEQUENCE OF: a fixed count has no length; no constraint is a length octet
        // (aligned: on an octet boundary) and the elements. A list whose size differs from
        // its named type's goes through that type's list method with the bounds: s SIZE(1..4)
        // is a 2-bit length; t SIZE(1..4, ...) is bit 0 and that length within the root, or
        // bit 1 and a general length beyond it; u SIZE(0..2, ...) likewise.
        check("Three {1,2,3}", new Three(new com.vyr.asn1.UNSIGNED[] {new com.vyr.asn1.UNSIGNED(1), new com.vyr.asn1.UNSIGNED(2), new com.vyr.asn1.UNSIGNED(3)}),
                "2980", "2980");
        check("Bools {T,F,T}", new Bools(booleans("101")), "03A0", "03A0");
        check("Bools {}", new Bools(booleans("")), "00", "00");
        check("Bools 16384", new Bools(booleans("1".repeat(16384))), fragmented(16384), fragmented(16384));
        check("Bools 17000", new Bools(booleans("1".repeat(17000))), fragmented(17000), fragmented(17000));
        check("Bools 40000", new Bools(booleans("1".repeat(40000))), fragmented(40000), fragmented(40000));
        check("Bools 140000", new Bools(booleans("1".repeat(140000))), fragmented(140000), fragmented(140000));
        Bounded bounded = new Bounded();
        bounded.setS(new Many(booleans("1")));
        bounded.setT(new Many(booleans("10")));
        bounded.setU(new Bounded.U(booleans("1")));
        check("Bounded in the roots", bounded, "2630", "2630");
        bounded.setT(new Many(booleans("11111")));
        bounded.setU(new Bounded.U(booleans("101")));
        check("Bounded beyond the roots", bounded, "3005FC03A0", "305FC0E8");
        bounded.setS(new Many(booleans("11111")));
        refused("Bounded s of 5", bounded, null);
        refused("Three of 2", new Three(new com.vyr.asn1.UNSIGNED[] {new com.vyr.asn1.UNSIGNED(1), new com.vyr.asn1.UNSIGNED(2)}), null);
        // OBJECT IDENTIFIER and RELATIVE-OID: a length octet and the contents octets of
        // X.690 8.19 and 8.20 (40 * 1 + 2 = 0x2A; 840 = 0x86 0x48; 113549 = 0x86 0xF7 0x0D;
        // under the root 2 the arc 999 joins it as 1079 = 0x88 0x37).
        check("Oid {1 2 840 113549}", new Oid("1.2.840.113549"), "062A864886F70D", "062A864886F70D");
        check("Oid {2 999 3}", new Oid("2.999.3"), "03883703", "03883703");
        check("Roid {8571 3 2}", new Roid("8571.3.2"), "04C27B0302", "04C27B0302");
        check("Roid {0}", new Roid("0"), "0100", "0100");
        // REAL in both forms (X.691 15, the contents octets of X.690 8.5 as CER and DER
        // restrict them, after a length octet): binary 0.5 is 1 * 2^-1 (80 FF 01), 1.0 is
        // 1 * 2^0 (80 00 01), zero has no contents; the decimal text 1.5 is NR3 "15.E-1"
        // and 100 is "1.E2".
        check("Measure 0.5", new Measure(0.5), "0380FF01", "0380FF01");
        check("Measure 1.0", new Measure(1.0), "03800001", "03800001");
        check("Measure 0", new Measure(0.0), "00", "00");
        check("Measure \"1.5\"", new Measure("1.5"), "070331352E452D31", "070331352E452D31");
        check("Measure \"100\"", new Measure("100"), "0503312E4532", "0503312E4532");
        Measure measure = new Measure("1.5");
        measure.setValue(0.5);
        check("Measure \"1.5\" set to 0.5", measure, "0380FF01", "0380FF01");
        // A SEQUENCE long enough to be split under -limitmethodsize gives the same bits:
        // Surveys' presence bit (second absent); Survey's extension bit, twelve presence
        // bits, f1..f12 in 3 bits each, the additions' count (0 000001) and presence bits
        // (group absent, h present), h as an open type; then tail.
        Survey survey = new Survey();
        survey.setF1(1); survey.setF2(2); survey.setF3(3); survey.setF4(4); survey.setF5(5); survey.setF6(6);
        survey.setF7(7); survey.setF8(0); survey.setF9(1); survey.setF10(2); survey.setF11(3); survey.setF12(4);
        survey.setH(true);
        Surveys surveys = new Surveys();
        surveys.setFirst(survey);
        surveys.setTail(true);
        check("Surveys", surveys, "7FFCA72EE0A700A0018080", "7FFCA72EE0A700A03010");
        // A CHOICE whose switches go to split-off methods under -limitmethodsize gives the
        // same bits: Menus' presence bit; a root alternative is bit 0, its index in 4 bits
        // (12 root alternatives) and its value; an extension alternative is bit 1, its
        // index beyond the root as a normally small number and its value as an open type.
        Menus menus = new Menus();
        menus.setFirst(Menu.createMenuWithA12(5));
        menus.setSecond(Menu.createMenuWithX12(true));
        check("Menus {a12 5, x12 TRUE}", menus, "AEC5800180", "AEC580C000");
        menus.setFirst(Menu.createMenuWithA1(3));
        menus.setSecond(Menu.createMenuWithX1(false));
        check("Menus {a1 3, x1 FALSE}", menus, "81C0000100", "81C0008000");
        // UniversalString: 32 bits a character (aligned: from an octet boundary after the
        // 2-bit length of SIZE(1..4)); U+1F600 is one character.
        check("Wide4 A+U+1F600", new Wide4("A\uD83D\uDE00"), "40000000410001F600", "4000001040007D8000");
        Holder4 holder4 = new Holder4();
        holder4.setU(new com.vyr.asn1.UniversalString("A"));
        check("Holder4 {u A}", holder4, "0100000041", "0100000041");
        // Lists of structured elements: a SEQUENCE element (x in 2 bits, y), a NULL element
        // (no bits: only the 2-bit count of SIZE(0..3)), a list element of fixed size 2 (no
        // count of its own), CHOICE elements (index bit and alternative).
        Rows.Sequence_ first = new Rows.Sequence_();
        first.setX(1);
        first.setY(true);
        Rows.Sequence_ second = new Rows.Sequence_();
        second.setX(2);
        second.setY(false);
        check("Rows", new Rows(new Rows.Sequence_[] {first, second}), "0270", "0270");
        check("Nulls", new Nulls(new com.vyr.asn1.Null[] {new com.vyr.asn1.Null(), new com.vyr.asn1.Null()}), "80", "80");
        check("Grid", new Grid(new Grid.SequenceOf_[] {new Grid.SequenceOf_(booleans("10")), new Grid.SequenceOf_(booleans("01"))}),
                "0290", "0290");
        check("Picks", new Picks(new Choice2[] {Choice2.createChoice2WithA(5), Choice2.createChoice2WithB(true)}), "025C", "025C");
        refused("Grid of 3", new Grid(new Grid.SequenceOf_[] {new Grid.SequenceOf_(booleans("101"))}), null);
        // SIZE(2..MAX, ...) on a list type without an extension marker: the list's own
        // extension bit (0), then the general length (aligned: on an octet boundary).
        Loose loose = new Loose();
        loose.setA(new Many(booleans("10")));
        check("Loose {a {T,F}}", loose, "000280", "0140");
        refused("Four 3", new Four(new byte[3]), null);
        refused("Word empty", new Word(""), null);
        refused("Octet 256", new Octet(256), null);
        refused("Small 11", new Small(11), null);
        refused("Five 6", new Five(6), null);
        refused("UpToTen 11", new UpToTen(11), null);
        if (failures != 0) {
            System.out.println(failures + " mismatches");
            System.exit(1);
        }
        System.out.println("ok");
    }
}
