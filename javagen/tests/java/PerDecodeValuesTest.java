// Decodes PER encodings through the generated PER decoder methods of
// testdata/java/per-simple-values.asn and testdata/java/per-decode-lists.asn, aligned and
// unaligned: the octets (worked out by hand from X.691: 11.3 to 11.8 whole numbers, 11.9
// ENUMERATED, 12 BOOLEAN, 16 BIT STRING, 17 OCTET STRING, 19 SEQUENCE, 20 SEQUENCE OF, 23
// CHOICE, 30 character strings, 11.9.3.8 extension bitmaps, 11.2 open types) decode to a
// value equal to the one built here, and that value re-encodes to the same octets. Bad
// encodings (indexes beyond the root, values beyond their range, counts beyond their size,
// truncated octets) fail with a DecoderException and never with another exception.
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.Coder;
import com.vyr.asn1.DecodeFailedException;
import com.vyr.coders.DecoderException;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import per_simple_values.Per_simple_values;
import per_simple_values.persimplevalues.*;

public class PerDecodeValuesTest {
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

    static com.vyr.asn1.BOOLEAN[] booleans(String bits) {
        com.vyr.asn1.BOOLEAN[] values = new com.vyr.asn1.BOOLEAN[bits.length()];
        for (int i = 0; i < bits.length(); ++i) values[i] = new com.vyr.asn1.BOOLEAN(bits.charAt(i) == '1');
        return values;
    }

    static Coder[] coders() {
        return new Coder[] {Per_simple_values.getPERAlignedCoder(), Per_simple_values.getPERUnalignedCoder()};
    }

    static byte[] encode(Coder coder, AbstractData value) throws Exception {
        ByteArrayOutputStream sink = new ByteArrayOutputStream();
        coder.encode(value, sink);
        return sink.toByteArray();
    }

    static AbstractData decode(Coder coder, String octets, AbstractData prototype) throws Exception {
        return coder.decode(new ByteArrayInputStream(bytes(octets)), prototype);
    }

    // The octets of both variants decode to the value and re-encode to the same octets.
    static void check(String label, AbstractData value, String aligned, String unaligned) {
        check(label, value, aligned, unaligned, true);
    }

    static void check(String label, AbstractData value, String aligned, String unaligned, boolean again) {
        String[] expected = {aligned, unaligned};
        Coder[] coders = coders();
        for (int i = 0; i < 2; ++i) {
            String variant = i == 0 ? "aligned" : "unaligned";
            if (expected[i] == null) continue;
            try {
                AbstractData decoded = decode(coders[i], expected[i], value);
                if (!value.abstractEqualTo(decoded) || !decoded.abstractEqualTo(value)) {
                    System.out.println(label + " " + variant + ": decoded " + decoded + ", expected " + value);
                    ++failures;
                    continue;
                }
                String octets = again ? hex(encode(coders[i], decoded)) : expected[i];
                if (!octets.equals(expected[i])) {
                    System.out.println(label + " " + variant + ": re-encoded as " + octets + ", expected " + expected[i]);
                    ++failures;
                }
            } catch (Exception e) {
                System.out.println(label + " " + variant + ": " + e + " / " + e.getCause());
                ++failures;
            }
        }
    }

    // Whether the failure is a decoder's refusal all along its causes: no run-time exception
    // or error of the JVM stands behind it.
    static boolean refusal(Throwable e) {
        boolean decoder = false;
        for (Throwable t = e; t != null; t = t.getCause()) {
            if (t instanceof RuntimeException || t instanceof Error) return false;
            if (t instanceof DecoderException) decoder = true;
            if (t.getCause() == t) break;
        }
        return decoder;
    }

    // The octets must fail to decode in the variant, with a DecoderException whose text has
    // the part.
    static void refused(String label, int variant, String octets, AbstractData prototype, String part) {
        try {
            AbstractData decoded = decode(coders()[variant], octets, prototype);
            System.out.println(label + ": decoded as " + decoded + " instead of failing");
            ++failures;
        } catch (DecodeFailedException e) {
            String text = String.valueOf(e.getMessage()) + " " + e.getCause();
            if (!refusal(e)) {
                System.out.println(label + ": failed other than as DecoderException: " + e.getCause());
                ++failures;
            } else if (part != null && !text.contains(part)) {
                System.out.println(label + ": failed without \"" + part + "\": " + text);
                ++failures;
            }
        } catch (Exception e) {
            System.out.println(label + ": " + e);
            ++failures;
        }
    }

    // Mutated encodings of the rows decode to a value or fail as a DecoderException.
    static void mutate(String label, int variant, String octets, AbstractData prototype) {
        byte[] whole = bytes(octets);
        java.util.Random random = new java.util.Random(68);
        int others = 0;
        for (int round = 0; round < 2000; ++round) {
            byte[] mutated = whole.clone();
            for (int c = 1 + random.nextInt(3); c > 0; --c)
                mutated[random.nextInt(mutated.length)] ^= (byte) (1 << random.nextInt(8));
            if (random.nextInt(4) == 0) mutated = java.util.Arrays.copyOf(mutated, random.nextInt(mutated.length + 1));
            try {
                coders()[variant].decode(new ByteArrayInputStream(mutated), prototype);
            } catch (DecodeFailedException e) {
                if (!refusal(e) && ++others <= 3) System.out.println(label + ", mutation " + round + ": " + e.getCause());
            } catch (Exception e) {
                if (++others <= 3) System.out.println(label + ", mutation " + round + ": " + e);
            }
        }
        if (others != 0) {
            System.out.println(label + ": " + others + " mutated encodings failed other than as DecoderException");
            ++failures;
        }
    }

    public static void main(String[] args) {
        check("Octet 0", new Octet(0), "00", "00");
        check("Octet 255", new Octet(255), "FF", "FF");
        check("Small 7", new Small(7), "70", "70");
        check("Small 10", new Small(10), "A0", "A0");
        check("Five 5", new Five(5), "00", "00");
        check("Natural 0", new Natural(0), "0100", "0100");
        check("Natural 300", new Natural(300), "02012C", "02012C");
        check("UpToTen -1", new UpToTen(-1), "01FF", "01FF");
        check("UpToTen 10", new UpToTen(10), "010A", "010A");
        check("Whole 128", new Whole(128), "020080", "020080");
        check("Whole -129", new Whole(-129), "02FF7F", "02FF7F");
        check("Whole 65536", new Whole(65536), "03010000", "03010000");
        check("Whole max", new Whole(Long.MAX_VALUE), "087FFFFFFFFFFFFFFF", "087FFFFFFFFFFFFFFF");
        check("Whole min", new Whole(Long.MIN_VALUE), "088000000000000000", "088000000000000000");
        check("Grown 7", new Grown(7), "38", "38");
        check("Grown 0", new Grown(0), "00", "00");
        check("Grown 11", new Grown(11), "80010B", "808580");
        check("Grown -1", new Grown(-1), "8001FF", "80FF80");
        check("Colour red", Colour.red, "00", "00");
        check("Colour blue", Colour.blue, "80", "80");
        check("Shade dark", Shade.dark, "40", "40");
        check("Shade dim", Shade.dim, "80", "80");
        check("Flag true", new Flag(true), "80", "80");
        check("Flag false", new Flag(false), "00", "00");
        check("Nothing", new Nothing(), "00", "00");
        check("Four", new Four(new byte[] {1, 2, 3, 4}), "01020304", "01020304");
        check("Octets", new Octets(new byte[] {(byte) 0xAB, (byte) 0xCD}), "02ABCD", "02ABCD");
        check("Few 3", new Few(new byte[] {0x11, 0x22, 0x33}), "20112233", "21122330");
        check("Few 9", new Few(new byte[9]), "8009000000000000000000", "8480000000000000000000");
        check("Twelve", new Twelve(new byte[] {(byte) 0xAA, (byte) 0xF0}, 12), "AAF0", "AAF0");
        check("Bits 101", new Bits(new byte[] {(byte) 0xA0}, 3), "18A0", "1D");
        check("Word AB", new Word("AB"), "204142", "306100");
        check("Hex CAFE", new Hex("CAFE"), "042054", "0442C0");
        check("Text", new Text("h\u00E9"), "0368C3A9", "0368C3A9");
        Pair pair = new Pair();
        check("Pair {}", pair, "00", "00");
        pair.setB(false);
        check("Pair {b FALSE}", pair, "40", "40");
        pair.setA(5);
        pair.setB(true);
        check("Pair {a 5, b TRUE}", pair, "EC", "EC");
        Entry record = new Entry();
        record.setA(3);
        check("Entry {a 3}", record, "30", "30");
        Open open = new Open();
        open.setA(3);
        check("Open {a 3}", open, "30", "30");
        check("Pick a 5", Pick.createPickWithA(5), "50", "50");
        check("Pick b TRUE", Pick.createPickWithB(true), "C0", "C0");
        check("Wide a 5", Wide.createWideWithA(5), "50", "50");
        check("Wide c TRUE", Wide.createWideWithC(true), "800180", "800180");
        // Three root alternatives, their index in 2 bits (X.691 23.6, 23.7): Tri {a 5} 00 101,
        // {b TRUE} 01 1, {c 2} 10 10; TriWide the same after its extension bit 0, and {d TRUE}
        // after the bit 1 as the normally small number 0 (0 000000) and the open type 01 80.
        check("Tri a 5", Tri.createTriWithA(5), "28", "28");
        check("Tri b TRUE", Tri.createTriWithB(true), "60", "60");
        check("Tri c 2", Tri.createTriWithC(2), "A0", "A0");
        check("TriWide a 5", TriWide.createTriWideWithA(5), "14", "14");
        check("TriWide b TRUE", TriWide.createTriWideWithB(true), "30", "30");
        check("TriWide c 2", TriWide.createTriWideWithC(2), "50", "50");
        check("TriWide d TRUE", TriWide.createTriWideWithD(true), "800180", "800180");
        record.setZ(true);
        check("Entry {a 3, z TRUE}", record, "B0280180", "B0280C00");
        record = new Entry();
        record.setA(3);
        record.setX(2);
        check("Entry {a 3, [[x 2]]}", record, "B0300190", "B0300C80");
        Outer outer = new Outer();
        Inner inner = new Inner();
        inner.setA(1);
        outer.setP(inner);
        outer.setN(new com.vyr.asn1.Null());
        outer.setW(new Name("AB"));
        check("Outer", outer, "44804142", "44C184");

        // INTEGER held as BigInteger (X.691 11.5 to 11.8): (0..999999999999) spans 40 bits:
        // aligned, the octet count less one in 3 bits (1 to 5 octets), then the octets from
        // an octet boundary; unaligned, 40 bits. (-5..MAX) counts from -5 in a counted octet
        // field; an unconstrained 2^70 takes 9 octets; (0..10, ...) is the extension bit and
        // 4 bits in the root, bit 1 and an unconstrained number beyond it; (7) takes no bits.
        java.math.BigInteger big = new java.math.BigInteger("999999999999");
        check("HugeRange 5", new HugeRange(java.math.BigInteger.valueOf(5)), "0005", "0000000005");
        check("HugeRange 1000000", new HugeRange(java.math.BigInteger.valueOf(1000000)), "400F4240", "00000F4240");
        check("HugeRange max", new HugeRange(big), "80E8D4A50FFF", "E8D4A50FFF");
        check("HugeFrom -5", new HugeFrom(java.math.BigInteger.valueOf(-5)), "0100", "0100");
        check("HugeFrom 300", new HugeFrom(java.math.BigInteger.valueOf(300)), "020131", "020131");
        check("HugeWhole 2^70", new HugeWhole(java.math.BigInteger.ONE.shiftLeft(70)), "09400000000000000000",
                "09400000000000000000");
        check("HugeWhole -1", new HugeWhole(java.math.BigInteger.ONE.negate()), "01FF", "01FF");
        check("HugeGrown 7", new HugeGrown(java.math.BigInteger.valueOf(7)), "38", "38");
        check("HugeGrown 11", new HugeGrown(java.math.BigInteger.valueOf(11)), "80010B", "808580");
        check("HugeSeven 7", new HugeSeven(java.math.BigInteger.valueOf(7)), "00", "00");
        // The same forms as components: g's presence bit, h (aligned: the 3-bit count, then
        // the octets from a boundary), g in its root or beyond it, r's length and contents.
        Holders holders = new Holders();
        holders.setH(new com.vyr.asn1.HugeInteger(java.math.BigInteger.valueOf(5)));
        holders.setG(new com.vyr.asn1.HugeInteger(java.math.BigInteger.valueOf(11)));
        holders.setR(new com.vyr.asn1.MixedReal(0.5));
        check("Holders {h 5, g 11, r 0.5}", holders, "800580010B0380FF01", "8000000002C042C0E03FC040");
        holders.setH(new com.vyr.asn1.HugeInteger(java.math.BigInteger.valueOf(1000000)));
        holders.setG(new com.vyr.asn1.HugeInteger(java.math.BigInteger.valueOf(7)));
        holders.setR(new com.vyr.asn1.MixedReal(1.0));
        check("Holders {h 1000000, g 7, r 1.0}", holders, "A00F42403803800001", "800007A1201C0E000004");
        // REAL in both forms (X.691 15: a length octet and the X.690 8.5 contents in their
        // CER/DER form): binary 0.5 is 1 * 2^-1 (80 FF 01), 1.0 is 1 * 2^0 (80 00 01), zero
        // has no contents; decimal 1.5 is NR3 "15.E-1" and 100 is "1.E2", both kept decimal.
        check("Measure 0.5", new Measure(0.5), "0380FF01", "0380FF01");
        check("Measure 1.0", new Measure(1.0), "03800001", "03800001");
        check("Measure 0", new Measure(0.0), "00", "00");
        check("Measure \"1.5\"", new Measure("1.5"), "070331352E452D31", "070331352E452D31");
        check("Measure \"100\"", new Measure("100"), "0503312E4532", "0503312E4532");
        // Lists whose size differs from their named type's go through that type's list
        // decoder with bounds: s SIZE(1..4) is a 2-bit count; t SIZE(1..4, ...) is bit 0 and
        // that count in the root, bit 1 and a general length (aligned: from an octet
        // boundary) beyond it; u SIZE(0..2, ...) likewise, inline.
        Bounded bounded = new Bounded();
        bounded.setS(new Many(booleans("1")));
        bounded.setT(new Many(booleans("10")));
        bounded.setU(new Bounded.U(booleans("1")));
        check("Bounded in the roots", bounded, "2630", "2630");
        bounded.setT(new Many(booleans("11111")));
        bounded.setU(new Bounded.U(booleans("101")));
        check("Bounded beyond the roots", bounded, "3005FC03A0", "305FC0E8");
        // SIZE(2..MAX, ...) on a list type without an extension marker: the list's own
        // extension bit (0), then the general length (aligned: on an octet boundary).
        Loose loose = new Loose();
        loose.setA(new Many(booleans("10")));
        check("Loose {a {T,F}}", loose, "000280", "0140");
        // UniversalString: 32 bits a character after the 2-bit count of SIZE(1..4) (aligned:
        // from an octet boundary); U+1F600 is one character.
        check("Wide4 A+U+1F600", new Wide4("A\uD83D\uDE00"), "40000000410001F600", "4000001040007D8000");
        Holder4 holder4 = new Holder4();
        holder4.setU(new com.vyr.asn1.UniversalString("A"));
        check("Holder4 {u A}", holder4, "0100000041", "0100000041");

        // An extension addition this version does not know (a third bitmap bit, set, and its
        // open type 01 80) is skipped: 1 011, 0 000010 (three additions), 0 0 1, then the open
        // type (aligned: from an octet boundary).
        Entry three = new Entry();
        three.setA(3);
        check("Entry with an unknown addition", three, "B0440180", "B0440600", false);
        // An extension alternative this version does not know: index 1 (the second
        // extension alternative) after bit 1, its open type skipped; the value keeps the
        // index and no chosen value.
        try {
            AbstractData wide = decode(coders()[0], "81020000", new Wide());
            if (!(wide instanceof Wide) || ((Wide) wide).getChosenFlag() != 3 || ((Wide) wide).getChosenValue() != null) {
                System.out.println("Wide unknown alternative: decoded " + wide);
                ++failures;
            }
        } catch (Exception e) {
            System.out.println("Wide unknown alternative: " + e + " / " + e.getCause());
            ++failures;
        }

        // An extension alternative's number beyond what an int holds is an alternative this
        // version does not know all the same, never cut down to a known one: after the bit 1,
        // the normally small number as 1 and a semi-constrained number (aligned: from an octet
        // boundary) of 5 octets, 2^32, or of 4 octets, 2^31 - 1, then the open type 01 80 that
        // would be d TRUE.
        String[][] farIndexes = {{"2^32", "C00501000000000180", "C14040000000006000"},
                                 {"2^31 - 1", "C0047FFFFFFF0180", "C11FFFFFFFC06000"}};
        for (String[] far : farIndexes) {
            for (int i = 0; i < 2; ++i) {
                String label = "TriWide extension index " + far[0] + (i == 0 ? " aligned" : " unaligned");
                try {
                    AbstractData decoded = decode(coders()[i], far[1 + i], new TriWide());
                    TriWide chosen = (TriWide) decoded;
                    if (chosen.getChosenFlag() <= TriWide.d_chosen || chosen.getChosenValue() != null) {
                        System.out.println(label + ": decoded " + decoded);
                        ++failures;
                    }
                } catch (Exception e) {
                    System.out.println(label + ": " + e + " / " + e.getCause());
                    ++failures;
                }
            }
        }

        // So is an extension enumerator's: Shade numbered 2^32 among its extension enumerators
        // is the unknown enumerator, not dim.
        String[] farShade = {"C0050100000000", "C1404000000000"};
        for (int i = 0; i < 2; ++i) {
            try {
                AbstractData decoded = decode(coders()[i], farShade[i], Shade.light);
                if (decoded != Shade.unknownEnumerator()) {
                    System.out.println("Shade extension index 2^32 " + i + ": decoded " + decoded);
                    ++failures;
                }
            } catch (Exception e) {
                System.out.println("Shade extension index 2^32 " + i + ": " + e + " / " + e.getCause());
                ++failures;
            }
        }

        // A root index of 3 in the 2 bits of three alternatives names none (after the
        // extension bit 0 too: the extension alternatives come only after the bit 1).
        for (int i = 0; i < 2; ++i) {
            refused("Tri index 3", i, "C0", new Tri(), "4");
            refused("TriWide root index 3", i, "60", new TriWide(), "4");
        }
        // Beyond the root: the ENUMERATED index 3 of three enumerators, INTEGER (0..10) as
        // 11 in its 4 bits, (0..255) needs no check (all 8-bit values are in range).
        refused("Colour index 3", 0, "C0", Colour.red, "index = 3");
        refused("Small 11", 1, "B0", new Small(0), "11");
        refused("Small 15", 0, "F0", new Small(0), "15");
        // Counts beyond the size bound: BIT STRING SIZE(0..20) with a 5-bit length of 21,
        // VisibleString SIZE(1..5) with 3-bit length 7 (6 characters) in the unaligned variant.
        refused("Bits 21", 0, "A8000000", new Bits(new byte[0], 0), null);
        refused("Word 6", 1, "E0000000000000", new Word("A"), null);
        // Beyond the bounds of the BigInteger forms: aligned, a count of 6 octets (bits 101)
        // where 40 bits need 5; unaligned, the 40 bits FF..FF above 999999999999.
        refused("HugeRange of 6 octets", 0, "A0FFFFFFFFFFFF", new HugeRange(), null);
        refused("HugeRange above max", 1, "FFFFFFFFFF", new HugeRange(), "1099511627775");
        // Counts beyond a list's bounds: Bounded's u with the count 3 (bits 11) in the root
        // of SIZE(0..2, ...); a UniversalString character above U+10FFFF.
        refused("Bounded u of 3", 0, "22C0", new Bounded(), "length = 3");
        refused("Wide4 U+110000", 0, "0000110000", new Wide4("A"), null);
        // Truncated: a fixed size of four octets with three, a length of two with one octet
        // after it, an unconstrained number cut in its contents, an empty input for a value
        // that needs bits, an extension addition whose open type is cut.
        refused("Four cut", 0, "010203", new Four(new byte[4]), null);
        refused("Octets cut", 1, "02AB", new Octets(new byte[0]), null);
        refused("Whole cut", 0, "0200", new Whole(0), null);
        refused("Flag empty", 1, "", new Flag(false), null);
        refused("Entry cut", 0, "B02801", new Entry(), null);
        refused("Wide cut", 1, "8001", new Wide(), null);
        String[][] rows = {{"Entry", "B0300190", "B0300C80"}, {"Wide", "800180", "800180"}, {"Few", "8009000000000000000000", "8480000000000000000000"},
                           {"Word", "204142", "306100"}, {"Hex", "042054", "0442C0"}, {"Text", "0368C3A9", "0368C3A9"},
                           {"Bits", "18A0", "1D"}, {"Outer", "44804142", "44C184"}, {"Grown", "80010B", "808580"},
                           {"HugeRange", "80E8D4A50FFF", "E8D4A50FFF"}, {"HugeGrown", "80010B", "808580"},
                           {"Measure", "070331352E452D31", "0380FF01"}, {"Bounded", "3005FC03A0", "305FC0E8"},
                           {"Wide4", "40000000410001F600", "4000001040007D8000"}};
        AbstractData[] prototypes = {new Entry(), new Wide(), new Few(new byte[1]), new Word("A"), new Hex("A"), new Text(""),
                                     new Bits(new byte[0], 0), new Outer(), new Grown(0),
                                     new HugeRange(), new HugeGrown(), new Measure(), new Bounded(), new Wide4("A")};
        for (int r = 0; r < rows.length; ++r)
            for (int v = 0; v < 2; ++v) mutate(rows[r][0] + (v == 0 ? " aligned" : " unaligned"), v, rows[r][1 + v], prototypes[r]);
        if (failures != 0) {
            System.out.println(failures + " mismatches");
            System.exit(1);
        }
        System.out.println("ok");
    }
}
