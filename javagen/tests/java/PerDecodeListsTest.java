// Decodes PER encodings through the generated PER decoder methods of x691_a1.asn to x691_a4.asn
// (X.691 A.1 to A.4: the records and values of the annex with its octets, aligned and
// unaligned) and of
// testdata/java/per-decode-lists.asn (octets worked out by hand from X.691: 20 SEQUENCE OF
// with constrained, unconstrained and extensible sizes, 19 SEQUENCE with an extensible
// SEQUENCE inside, 23 CHOICE, 24 and 25 OBJECT IDENTIFIER and RELATIVE-OID), in both variants, and compares the values with those built
// here. Every shortened annex encoding and thousands of mutated ones give a value or a
// DecoderException, never another exception.
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.Coder;
import com.vyr.asn1.DecodeFailedException;
import com.vyr.coders.DecoderException;
import java.io.ByteArrayInputStream;
import java.util.Random;

public class PerDecodeListsTest {
    static int failures = 0;

    static byte[] bytes(String hex) {
        hex = hex.replace(" ", "");
        byte[] octets = new byte[hex.length() / 2];
        for (int i = 0; i < octets.length; ++i) octets[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
        return octets;
    }

    static boolean refusal(Throwable e) {
        boolean decoder = false;
        for (Throwable t = e; t != null; t = t.getCause()) {
            if (t instanceof RuntimeException || t instanceof Error) return false;
            if (t instanceof DecoderException) decoder = true;
            if (t.getCause() == t) break;
        }
        return decoder;
    }

    static void check(String label, Coder[] coders, AbstractData value, String aligned, String unaligned) {
        String[] expected = {aligned, unaligned};
        for (int i = 0; i < 2; ++i) {
            String variant = i == 0 ? "aligned" : "unaligned";
            try {
                AbstractData decoded = coders[i].decode(new ByteArrayInputStream(bytes(expected[i])), value);
                if (!value.abstractEqualTo(decoded) || !decoded.abstractEqualTo(value)) {
                    System.out.println(label + " " + variant + ": decoded " + decoded + ", expected " + value);
                    ++failures;
                }
            } catch (Exception e) {
                System.out.println(label + " " + variant + ": " + e + " / " + e.getCause());
                ++failures;
            }
        }
    }

    static void refused(String label, Coder coder, String octets, AbstractData prototype, String part) {
        try {
            AbstractData decoded = coder.decode(new ByteArrayInputStream(bytes(octets)), prototype);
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

    // Every shortened encoding fails as a DecoderException; mutated ones decode or fail so.
    static void robust(String label, Coder coder, String octets, AbstractData prototype) {
        byte[] whole = bytes(octets);
        for (int n = 0; n < whole.length; ++n)
            refused(label + " cut to " + n + " octets", coder, octets.replace(" ", "").substring(0, 2 * n), prototype, null);
        Random random = new Random(68);
        int others = 0;
        for (int round = 0; round < 3000; ++round) {
            byte[] mutated = whole.clone();
            int changes = 1 + random.nextInt(3);
            for (int c = 0; c < changes; ++c) mutated[random.nextInt(mutated.length)] ^= (byte) (1 << random.nextInt(8));
            if (random.nextInt(4) == 0) mutated = java.util.Arrays.copyOf(mutated, random.nextInt(mutated.length + 1));
            try {
                coder.decode(new ByteArrayInputStream(mutated), prototype);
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

    static x691_a1.x691_a1.Name name1(String given, String initial, String family) {
        return new x691_a1.x691_a1.Name(new com.vyr.asn1.VisibleString(given), new com.vyr.asn1.VisibleString(initial),
                new com.vyr.asn1.VisibleString(family));
    }

    // A.1: the record without PER-visible constraints: every string a length and its
    // characters (8 bits aligned, 7 unaligned), the number an unconstrained whole number.
    static void annex1() {
        Coder[] coders = {x691_a1.X691_a1.getPERAlignedCoder(), x691_a1.X691_a1.getPERUnalignedCoder()};
        x691_a1.x691_a1.PersonnelRecord.Children children = new x691_a1.x691_a1.PersonnelRecord.Children(
                new x691_a1.x691_a1.ChildInformation[] {
                    new x691_a1.x691_a1.ChildInformation(name1("Ralph", "T", "Smith"), new x691_a1.x691_a1.Date("19571111")),
                    new x691_a1.x691_a1.ChildInformation(name1("Susan", "B", "Jones"), new x691_a1.x691_a1.Date("19590717"))});
        x691_a1.x691_a1.PersonnelRecord john = new x691_a1.x691_a1.PersonnelRecord(name1("John", "P", "Smith"), 51,
                new com.vyr.asn1.VisibleString("Director"), new x691_a1.x691_a1.Date("19710917"),
                name1("Mary", "T", "Smith"), children);
        String aligned = "80 04 4A 6F 68 6E 01 50 05 53 6D 69 74 68 01 33 08 44 69 72 65 63 74 6F 72 08 31 39 37 31 30 39 31"
                + " 37 04 4D 61 72 79 01 54 05 53 6D 69 74 68 02 05 52 61 6C 70 68 01 54 05 53 6D 69 74 68 08 31 39 35"
                + " 37 31 31 31 31 05 53 75 73 61 6E 01 42 05 4A 6F 6E 65 73 08 31 39 35 39 30 37 31 37";
        String unaligned = "82 4A DF A3 70 0D 00 5A 7B 74 F4 D0 02 66 11 13 4F 2C B8 FA 6F E4 10 C5 CB 76 2C 1C B1 6E 09 37 0F"
                + " 2F 20 35 01 69 ED D3 D3 40 10 2D 2C 3B 38 68 01 A8 0B 4F 6E 9E 9A 02 18 B9 6A DD 8B 16 2C 41 69 F5"
                + " E7 87 70 0C 20 59 5B F7 65 E6 10 C5 CB 57 2C 1B B1 6E";
        check("A.1", coders, john, aligned, unaligned);
        robust("A.1 aligned", coders[0], aligned, new x691_a1.x691_a1.PersonnelRecord());
        robust("A.1 unaligned", coders[1], unaligned, new x691_a1.x691_a1.PersonnelRecord());
    }

    static x691_a3.x691_a3.Name name3(String given, String initial, String family) {
        return new x691_a3.x691_a3.Name(new x691_a3.x691_a3.NameString(given), new x691_a3.x691_a3.NameString(initial),
                new x691_a3.x691_a3.NameString(family));
    }

    // A.3: the record of A.2 in extensible types, the second child with the extension
    // addition sex (female).
    static void annex3() {
        Coder[] coders = {x691_a3.X691_a3.getPERAlignedCoder(), x691_a3.X691_a3.getPERUnalignedCoder()};
        x691_a3.x691_a3.PersonnelRecord.Children children = new x691_a3.x691_a3.PersonnelRecord.Children(
                new x691_a3.x691_a3.ChildInformation[] {
                    new x691_a3.x691_a3.ChildInformation(name3("Ralph", "T", "Smith"), new x691_a3.x691_a3.Date("19571111")),
                    new x691_a3.x691_a3.ChildInformation(name3("Susan", "B", "Jones"), new x691_a3.x691_a3.Date("19590717"),
                            x691_a3.x691_a3.ChildInformation.Sex.female)});
        x691_a3.x691_a3.PersonnelRecord john = new x691_a3.x691_a3.PersonnelRecord(name3("John", "P", "Smith"), 51,
                new com.vyr.asn1.VisibleString("Director"), new x691_a3.x691_a3.Date("19710917"),
                name3("Mary", "T", "Smith"), children);
        String aligned = "40 C0 4A 6F 68 6E 50 08 53 6D 69 74 68 00 00 33 08 44 69 72 65 63 74 6F 72 00 19 71 09 17 03 4D 61"
                + " 72 79 54 08 53 6D 69 74 68 01 00 52 61 6C 70 68 54 08 53 6D 69 74 68 00 19 57 11 11 82 00 53 75 73"
                + " 61 6E 42 08 4A 6F 6E 65 73 00 19 59 07 17 01 01 40";
        String unaligned = "40 CB AA 3A 51 08 A5 12 5F 18 03 30 88 9A 79 65 C7 D3 7F 20 CB 88 48 B8 19 CE 5B A2 A1 14 A2 4B E3"
                + " 01 13 72 7A E3 54 22 94 49 7C 61 95 71 11 18 22 98 5C E5 21 84 2E AA 60 B8 32 B2 0E 2E 02 02 80";
        check("A.3", coders, john, aligned, unaligned);
        robust("A.3 aligned", coders[0], aligned, new x691_a3.x691_a3.PersonnelRecord());
        robust("A.3 unaligned", coders[1], unaligned, new x691_a3.x691_a3.PersonnelRecord());
    }

    // A.4: extension groups in a SEQUENCE and in a CHOICE.
    static void annex4() {
        Coder[] coders = {x691_a4.X691_a4.getPERAlignedCoder(), x691_a4.X691_a4.getPERUnalignedCoder()};
        x691_a4.x691_a4.Ax ax = new x691_a4.x691_a4.Ax();
        ax.setA(253);
        ax.setB(true);
        ax.setC(x691_a4.x691_a4.Ax.C.createCWithE(true));
        ax.setG(new com.vyr.asn1.NumericString("123"));
        ax.setH(true);
        check("A.4", coders, ax, "9E 00 01 80 01 02 91 A4", "9E 00 06 00 04 0A 46 90");
        robust("A.4 aligned", coders[0], "9E 00 01 80 01 02 91 A4", new x691_a4.x691_a4.Ax());
        robust("A.4 unaligned", coders[1], "9E 00 06 00 04 0A 46 90", new x691_a4.x691_a4.Ax());
    }

    static x691_a2.x691_a2.Name name(String given, String initial, String family) {
        return new x691_a2.x691_a2.Name(new x691_a2.x691_a2.NameString(given), new x691_a2.x691_a2.NameString(initial),
                new x691_a2.x691_a2.NameString(family));
    }

    static void annex() {
        Coder[] coders = {x691_a2.X691_a2.getPERAlignedCoder(), x691_a2.X691_a2.getPERUnalignedCoder()};
        x691_a2.x691_a2.PersonnelRecord.Children children = new x691_a2.x691_a2.PersonnelRecord.Children(
                new x691_a2.x691_a2.ChildInformation[] {
                    new x691_a2.x691_a2.ChildInformation(name("Ralph", "T", "Smith"), new x691_a2.x691_a2.Date("19571111")),
                    new x691_a2.x691_a2.ChildInformation(name("Susan", "B", "Jones"), new x691_a2.x691_a2.Date("19590717"))});
        x691_a2.x691_a2.PersonnelRecord john = new x691_a2.x691_a2.PersonnelRecord(name("John", "P", "Smith"), 51,
                new com.vyr.asn1.VisibleString("Director"), new x691_a2.x691_a2.Date("19710917"),
                name("Mary", "T", "Smith"), children);
        String aligned = "86 4A 6F 68 6E 50 10 53 6D 69 74 68 01 33 08 44 69 72 65 63 74 6F 72 19 71 09 17 0C 4D 61 72 79 54"
                + " 10 53 6D 69 74 68 02 10 52 61 6C 70 68 54 10 53 6D 69 74 68 19 57 11 11 10 53 75 73 61 6E 42 10 4A"
                + " 6F 6E 65 73 19 59 07 17";
        String unaligned = "86 5D 51 D2 88 8A 51 25 F1 80 99 84 44 D3 CB 2E 3E 9B F9 0C B8 84 8B 86 73 96 E8 A8 8A 51 25 F1 81"
                + " 08 9B 93 D7 1A A2 29 44 97 C6 32 AE 22 22 22 98 5C E5 21 88 5D 54 C1 70 CA C8 38 B8";
        check("A.2", coders, john, aligned, unaligned);
        robust("A.2 aligned", coders[0], aligned, new x691_a2.x691_a2.PersonnelRecord());
        robust("A.2 unaligned", coders[1], unaligned, new x691_a2.x691_a2.PersonnelRecord());
    }

    static void lists() throws Exception {
        Coder[] coders = {per_decode_lists.Per_decode_lists.getPERAlignedCoder(),
                          per_decode_lists.Per_decode_lists.getPERUnalignedCoder()};
        // SIZE(0..10): a 4-bit count, then 3 bits an element.
        per_decode_lists.perdecodelists.Counts counts = new per_decode_lists.perdecodelists.Counts(
                new com.vyr.asn1.UNSIGNED[] {new com.vyr.asn1.UNSIGNED(1), new com.vyr.asn1.UNSIGNED(2), new com.vyr.asn1.UNSIGNED(3)});
        check("Counts {1, 2, 3}", coders, counts, "3298", "3298");
        check("Counts {}", coders, new per_decode_lists.perdecodelists.Counts(new com.vyr.asn1.UNSIGNED[0]), "00", "00");
        refused("Counts of 11", coders[0], "B0", counts, "length = 11");
        // No size constraint: a length octet, then one bit an element.
        check("Many", coders, new per_decode_lists.perdecodelists.Many(new com.vyr.asn1.BOOLEAN[] {
                new com.vyr.asn1.BOOLEAN(true), new com.vyr.asn1.BOOLEAN(false), new com.vyr.asn1.BOOLEAN(true)}), "03A0", "03A0");
        refused("Many cut", coders[1], "03", new per_decode_lists.perdecodelists.Many(), null);
        // 16387 elements: a fragment of 16K (C1) with its 16384 bits, then the remaining
        // count 03 and three bits (X.691 11.9.3.8).
        com.vyr.asn1.BOOLEAN[] lots = new com.vyr.asn1.BOOLEAN[16387];
        for (int i = 0; i < lots.length; ++i) lots[i] = new com.vyr.asn1.BOOLEAN(i % 3 == 0);
        StringBuilder bits = new StringBuilder("C1");
        for (int octet = 0; octet < 2048; ++octet) {
            int value = 0;
            for (int bit = 0; bit < 8; ++bit) value = (value << 1) | ((octet * 8 + bit) % 3 == 0 ? 1 : 0);
            bits.append(String.format("%02X", value));
        }
        // Elements 16384, 16385, 16386: 16384 % 3 == 1, so FALSE, FALSE, TRUE.
        bits.append("0320");
        check("Many in two fragments", coders, new per_decode_lists.perdecodelists.Many(lots), bits.toString(),
                bits.toString());
        refused("Many fragment cut", coders[0], bits.substring(0, 2 + 2 * 2048), new per_decode_lists.perdecodelists.Many(),
                null);
        // SIZE(1..2, ...): bit 0 and a 1-bit count in the root; bit 1 and a length beyond it.
        check("Growing {5}", coders, new per_decode_lists.perdecodelists.Growing(
                new com.vyr.asn1.UNSIGNED[] {new com.vyr.asn1.UNSIGNED(5)}), "28", "28");
        check("Growing {1, 2, 3}", coders, new per_decode_lists.perdecodelists.Growing(new com.vyr.asn1.UNSIGNED[] {
                new com.vyr.asn1.UNSIGNED(1), new com.vyr.asn1.UNSIGNED(2), new com.vyr.asn1.UNSIGNED(3)}), "80032980", "8194C0");
        // A SEQUENCE whose optional extensible SEQUENCE stands inline before a last BOOLEAN.
        per_decode_lists.perdecodelists.Shelf shelf = new per_decode_lists.perdecodelists.Shelf();
        shelf.setLabel(new com.vyr.asn1.VisibleString("AB"));
        shelf.setItems(new per_decode_lists.perdecodelists.Shelf.Items(new per_decode_lists.perdecodelists.Row[] {
                new per_decode_lists.perdecodelists.Row(new com.vyr.asn1.UNSIGNED[] {new com.vyr.asn1.UNSIGNED(1)}),
                new per_decode_lists.perdecodelists.Row(new com.vyr.asn1.UNSIGNED[0])}));
        shelf.setLast(true);
        check("Shelf without more", coders, shelf, "204142021210", "3061010908");
        per_decode_lists.perdecodelists.Shelf.More more = new per_decode_lists.perdecodelists.Shelf.More();
        more.setA(3);
        more.setB(true);
        shelf = new per_decode_lists.perdecodelists.Shelf();
        shelf.setLabel(new com.vyr.asn1.VisibleString("A"));
        shelf.setItems(new per_decode_lists.perdecodelists.Shelf.Items(new per_decode_lists.perdecodelists.Row[0]));
        shelf.setMore(more);
        shelf.setLast(false);
        check("Shelf with more {a 3, b TRUE}", coders, shelf, "804100B010018000", "90402C040600");
        per_decode_lists.perdecodelists.Later later = new per_decode_lists.perdecodelists.Later();
        later.setA(3);
        later.setB(true);
        check("Later {a 3, b TRUE}", coders, later, "B0100180", "B0101800");
        // CHOICE of three: a 2-bit index, then the alternative.
        check("Either e y", coders, per_decode_lists.perdecodelists.Either.createEitherWithE(
                per_decode_lists.perdecodelists.Either.E.y), "60", "60");
        per_decode_lists.perdecodelists.Step three = new per_decode_lists.perdecodelists.Step();
        three.setA(3);
        check("Either s {a 3}", coders, per_decode_lists.perdecodelists.Either.createEitherWithS(three), "8C", "8C");
        refused("Either index 3", coders[0], "C0", new per_decode_lists.perdecodelists.Either(), "the alternative is not valid");
        // Twelve optional components: twelve presence bits (in an array under the
        // method-size limit), then the present ones; the second Flags has none.
        per_decode_lists.perdecodelists.Flags some = new per_decode_lists.perdecodelists.Flags();
        some.setF1(true);
        some.setF12(false);
        per_decode_lists.perdecodelists.FlagPair flags = new per_decode_lists.perdecodelists.FlagPair();
        flags.setA(some);
        flags.setB(new per_decode_lists.perdecodelists.Flags());
        check("FlagPair", coders, flags, "80180000", "80180000");
        // The time types as VisibleString (X.691 32): a length, then 8-bit characters
        // aligned and 7-bit ones unaligned; GeneralString as a length and its octets.
        check("Stamp", coders, new per_decode_lists.perdecodelists.Stamp("910506234540Z"),
                "0D3931303530363233343534305A", "0D72C583560D993368D5A30B40");
        check("When", coders, new per_decode_lists.perdecodelists.When("19851106210627.3Z"),
                "1131393835313130363231303632372E335A", "1162E5C3562C583664C583664DD733B4");
        check("Gen", coders, new per_decode_lists.perdecodelists.Gen("ab"), "026162", "026162");
        // CHOICEs of fourteen root and of twelve extension alternatives (their switches move
        // into split-off methods under the method-size limit): a 4-bit index 13 and TRUE, index
        // 0 and FALSE; bit 1, the normally small number 11, the open type 01 80, then bit 0,
        // no index bits (one root alternative) and FALSE.
        per_decode_lists.perdecodelists.OptionPair options = new per_decode_lists.perdecodelists.OptionPair();
        options.setX(per_decode_lists.perdecodelists.Options.createOptionsWithA14(true));
        options.setY(per_decode_lists.perdecodelists.Options.createOptionsWithA1(false));
        check("OptionPair", coders, options, "D800", "D800");
        per_decode_lists.perdecodelists.BigPair big = new per_decode_lists.perdecodelists.BigPair();
        big.setX(per_decode_lists.perdecodelists.Big.createBigWithE12(true));
        big.setY(per_decode_lists.perdecodelists.Big.createBigWithR(false));
        check("BigPair", coders, big, "8B018000", "8B018000");
        // Twelve extension additions (an extField array and split-off methods under the
        // method-size limit): bit 1, a TRUE, the bitmap length 12 as 0 001011, the bitmap with
        // the last bit set, the open type 01 80 of b12; then bit 0 and a FALSE.
        per_decode_lists.perdecodelists.Later12 first = new per_decode_lists.perdecodelists.Later12();
        first.setA(true);
        first.setB12(true);
        per_decode_lists.perdecodelists.Later12 second = new per_decode_lists.perdecodelists.Later12();
        second.setA(false);
        per_decode_lists.perdecodelists.LaterPair pair = new per_decode_lists.perdecodelists.LaterPair();
        pair.setX(first);
        pair.setY(second);
        check("LaterPair", coders, pair, "C58008018000", "C580080C00");
        // A removed optional component keeps its presence bit, which must be 0: bits 0 (gone),
        // 1 (b), then a TRUE and b FALSE; the same with the bit of gone set is refused.
        per_decode_lists.perdecodelists.Rec rec = new per_decode_lists.perdecodelists.Rec();
        rec.setA(true);
        rec.setB(false);
        check("Rec", coders, rec, "60", "60");
        refused("Rec with gone", coders[0], "E0", new per_decode_lists.perdecodelists.Rec(), "gone");
        // Recursive types: Link { v TRUE, next { v FALSE } } is 1 1 0 0, the Branch leaf TRUE
        // is 0 1. Links nested deeper than the coder follows are refused, not followed until
        // the stack overflows: every octet FF is four more levels.
        per_decode_lists.perdecodelists.Link inner = new per_decode_lists.perdecodelists.Link();
        inner.setV(false);
        per_decode_lists.perdecodelists.Link outer = new per_decode_lists.perdecodelists.Link();
        outer.setV(true);
        outer.setNext(inner);
        per_decode_lists.perdecodelists.Chain chain = new per_decode_lists.perdecodelists.Chain();
        chain.setN(outer);
        chain.setT(per_decode_lists.perdecodelists.Branch.createBranchWithLeaf(true));
        check("Chain", coders, chain, "C4", "C4");
        refused("Chain too deep", coders[1], "FF".repeat(4000), new per_decode_lists.perdecodelists.Chain(), "nest deeper");
        // Aligned: Link 0 0, then kids (1), a length octet 01 on an octet boundary, and again.
        refused("Branch too deep", coders[0], "2001" + "8001".repeat(2000), new per_decode_lists.perdecodelists.Chain(),
                "nest deeper");
        // OBJECT IDENTIFIER and RELATIVE-OID: a length octet and the contents octets of X.690
        // 8.19 and 8.20 (1.2.840.113549: 2A 86 48 86 F7 0D; 8571.3.2: C2 7B 03 02).
        per_decode_lists.perdecodelists.Id id = new per_decode_lists.perdecodelists.Id();
        id.setArcs(new long[] {1, 2, 840, 113549});
        check("Id", coders, id, "062A864886F70D", "062A864886F70D");
        per_decode_lists.perdecodelists.Rel rel = new per_decode_lists.perdecodelists.Rel();
        rel.setArcs(new long[] {8571, 3, 2});
        check("Rel", coders, rel, "04C27B0302", "04C27B0302");
        refused("Id empty", coders[0], "00", new per_decode_lists.perdecodelists.Id(), "invalid encoding");
        refused("Id cut in a subidentifier", coders[1], "022A86", new per_decode_lists.perdecodelists.Id(), "invalid encoding");
    }

    // Mutations of the hand-worked encodings of the structured rows: a value or a
    // DecoderException each.
    static void mutations() {
        Coder[] coders = {per_decode_lists.Per_decode_lists.getPERAlignedCoder(),
                          per_decode_lists.Per_decode_lists.getPERUnalignedCoder()};
        String[][] rows = {{"Shelf", "804100B010018000", "90402C040600"}, {"LaterPair", "C58008018000", "C580080C00"},
                           {"BigPair", "8B018000", "8B018000"}, {"Growing", "80032980", "8194C0"},
                           {"Id", "062A864886F70D", "062A864886F70D"}, {"Chain", "C4", "C4"}};
        AbstractData[] prototypes = {new per_decode_lists.perdecodelists.Shelf(), new per_decode_lists.perdecodelists.LaterPair(),
                                     new per_decode_lists.perdecodelists.BigPair(), new per_decode_lists.perdecodelists.Growing(),
                                     new per_decode_lists.perdecodelists.Id(), new per_decode_lists.perdecodelists.Chain()};
        for (int r = 0; r < rows.length; ++r)
            for (int v = 0; v < 2; ++v)
                mutate(rows[r][0] + (v == 0 ? " aligned" : " unaligned"), coders[v], rows[r][1 + v], prototypes[r]);
    }

    static void mutate(String label, Coder coder, String octets, AbstractData prototype) {
        byte[] whole = bytes(octets);
        Random random = new Random(680);
        int others = 0;
        for (int round = 0; round < 3000; ++round) {
            byte[] mutated = whole.clone();
            int changes = 1 + random.nextInt(3);
            for (int c = 0; c < changes; ++c) mutated[random.nextInt(mutated.length)] ^= (byte) (1 << random.nextInt(8));
            if (random.nextInt(4) == 0) mutated = java.util.Arrays.copyOf(mutated, random.nextInt(mutated.length + 1));
            try {
                coder.decode(new ByteArrayInputStream(mutated), prototype);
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

    public static void main(String[] args) throws Exception {
        annex1();
        annex();
        annex3();
        annex4();
        lists();
        mutations();
        if (failures != 0) {
            System.out.println(failures + " mismatches");
            System.exit(1);
        }
        System.out.println("ok");
    }
}
