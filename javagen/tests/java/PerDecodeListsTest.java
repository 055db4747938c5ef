// Decodes PER encodings through the generated PER decoder methods of x691_a2.asn (X.691
// A.2, the record of A.2.1 with the octets of A.2.3 aligned and A.2.4 unaligned) and of
// testdata/java/per-decode-lists.asn (octets worked out by hand from X.691: 20 SEQUENCE OF
// with constrained, unconstrained and extensible sizes, 19 SEQUENCE with an extensible
// SEQUENCE inside, 23 CHOICE), in both variants, and compares the values with those built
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

    static x691_a2.x691_a2.Name name(String given, String initial, String family) {
        return new x691_a2.x691_a2.Name(new x691_a2.x691_a2.NameString(given), new x691_a2.x691_a2.NameString(initial),
                new x691_a2.x691_a2.NameString(family));
    }

    static void annex() {
        Coder[] coders = {x691_a2.X691_a2.getPERAlignedCoder(), x691_a2.X691_a2.getPERUnalignedCoder()};
        x691_a2.x691_a2.PersonnelRecord.Children children = new x691_a2.x691_a2.PersonnelRecord.Children(
                new x691_a2.x691_a2.ChildInformation[] {
                    new x691_a2.x691_a2.ChildInformation(name("Ralph", "T", "Smith"), new com.vyr.asn1.VisibleString("19571111")),
                    new x691_a2.x691_a2.ChildInformation(name("Susan", "B", "Jones"), new com.vyr.asn1.VisibleString("19590717"))});
        x691_a2.x691_a2.PersonnelRecord john = new x691_a2.x691_a2.PersonnelRecord(name("John", "P", "Smith"), 51,
                new com.vyr.asn1.VisibleString("Director"), new com.vyr.asn1.VisibleString("19710917"),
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

    static void lists() {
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
    }

    public static void main(String[] args) {
        annex();
        lists();
        if (failures != 0) {
            System.out.println(failures + " mismatches");
            System.exit(1);
        }
        System.out.println("ok");
    }
}
