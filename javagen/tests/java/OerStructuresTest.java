// Encodes values of the SEQUENCE, SET, CHOICE and list PDUs of oer-structures.asn with their
// generated methods under basic and canonical OER, compares the octets with the ones worked
// out by hand from X.696 (clauses 16 to 21: presence bitmaps padded to the octet, extension
// bits, extension bitmaps with their length and unused bits, additions and groups as open
// types, CHOICE tags, list quantities, the canonical order of SET OF), decodes them back;
// decodes encodings of a newer version with the older type and the other way round; then
// bad input, and every cut and every changed octet of each encoding, each of which gives a
// value or a DecoderException and nothing else. Prints "OerStructuresTest: passed" when every
// check holds.
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.BOOLEAN;
import com.vyr.asn1.IA5String;
import com.vyr.asn1.Null;
import com.vyr.asn1.OctetString;
import com.vyr.asn1.UNSIGNED;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import demo.oer.oerstructures.*;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.function.Supplier;

public class OerStructuresTest {
    // Every encoding of the table, with a fresh value of its type, for the mutations.
    private static final List<Object[]> encodings = new ArrayList<>();

    // One value under both variants: its octets, the bits reported, and the decoded value,
    // which encodes to the same octets again (the generated equality of a type with an
    // absent mandatory group member is not what this test looks at).
    static void row(String label, AbstractData value, Supplier<AbstractData> fresh, byte[] expected) {
        for (boolean c : new boolean[] {false, true}) {
            String where = label + (c ? " (canonical)" : " (basic)");
            try {
                OutputBitStream sink = new OutputBitStream();
                int bits = OerRows.invokeEncode(value, OerRows.coder(c), sink);
                byte[] got = sink.toByteArray();
                if (!Arrays.equals(got, expected)) OerRows.fail(where + ": encoded " + OerRows.hex(got) + ", expected " + OerRows.hex(expected));
                if (bits != 8 * expected.length) OerRows.fail(where + ": " + bits + " bits reported for " + expected.length + " octets");
                InputBitStream source = new InputBitStream(expected);
                AbstractData decoded = OerRows.invokeDecode(fresh.get(), OerRows.coder(c), source);
                if (source.bitsLeft() != 0) OerRows.fail(where + ": " + source.bitsLeft() + " bits left after decoding");
                byte[] again = encode(decoded, c);
                if (!Arrays.equals(again, expected)) OerRows.fail(where + ": the decoded value encodes to " + OerRows.hex(again));
            } catch (Exception e) {
                OerRows.fail(where + ": " + e);
            }
        }
        encodings.add(new Object[] {fresh, expected});
    }

    static byte[] encode(AbstractData value, boolean canonical) throws Exception {
        OutputBitStream sink = new OutputBitStream();
        OerRows.invokeEncode(value, OerRows.coder(canonical), sink);
        return sink.toByteArray();
    }

    // A value whose canonical encoding differs from its basic one (a SET OF in another order):
    // each decodes back to a value that encodes to the same octets again.
    static void rowTwoForms(String label, AbstractData value, Supplier<AbstractData> fresh, byte[] basic, byte[] canonical) {
        for (boolean c : new boolean[] {false, true}) {
            byte[] expected = c ? canonical : basic;
            String where = label + (c ? " (canonical)" : " (basic)");
            try {
                byte[] got = encode(value, c);
                if (!Arrays.equals(got, expected)) OerRows.fail(where + ": encoded " + OerRows.hex(got) + ", expected " + OerRows.hex(expected));
                InputBitStream source = new InputBitStream(expected);
                AbstractData decoded = OerRows.invokeDecode(fresh.get(), OerRows.coder(c), source);
                if (source.bitsLeft() != 0) OerRows.fail(where + ": " + source.bitsLeft() + " bits left");
                byte[] again = encode(decoded, c);
                if (!Arrays.equals(again, expected)) OerRows.fail(where + ": the decoded value encodes to " + OerRows.hex(again));
            } catch (Exception e) {
                OerRows.fail(where + ": " + e);
            }
        }
        encodings.add(new Object[] {fresh, basic});
    }

    // Octets of one type decoded with another (an older or newer version of it).
    // The decoded value is compared through its canonical encoding.
    static void decodesAs(String label, Supplier<AbstractData> fresh, byte[] input, AbstractData expected, boolean... variants) {
        if (variants.length == 0) variants = new boolean[] {false, true};
        for (boolean c : variants) {
            try {
                InputBitStream source = new InputBitStream(input);
                AbstractData decoded = OerRows.invokeDecode(fresh.get(), OerRows.coder(c), source);
                byte[] got = encode(decoded, true);
                byte[] want = encode(expected, true);
                if (!Arrays.equals(got, want)) OerRows.fail(label + ": decoded a value that encodes to " + OerRows.hex(got) + ", expected " + OerRows.hex(want));
                if (source.bitsLeft() != 0) OerRows.fail(label + ": " + source.bitsLeft() + " bits left");
            } catch (Exception e) {
                OerRows.fail(label + ": " + e);
            }
        }
    }

    static Numbers numbers(long... values) {
        UNSIGNED[] elements = new UNSIGNED[values.length];
        for (int i = 0; i < values.length; ++i)
            elements[i] = new UNSIGNED(values[i]);
        return new Numbers(elements);
    }

    static OctetString octets(int... values) {
        return new OctetString(OerRows.octets(values));
    }

    public static void main(String[] args) throws Exception {
        // SEQUENCE without OPTIONAL components or extension marker: no preamble (X.696 16.2).
        row("Plain 5 TRUE", new Plain(5, true), Plain::new, OerRows.octets(0x05, 0xFF));
        // One presence bit per OPTIONAL or DEFAULT component, padded to the octet (16.2.2); a
        // DEFAULT component equal to its default is left out.
        row("Opt all present", new Opt(new UNSIGNED(5), new BOOLEAN(false), octets(1, 2)), Opt::new,
            OerRows.octets(0xE0, 0x05, 0x00, 0x02, 0x01, 0x02));
        row("Opt none present", new Opt(), Opt::new, OerRows.octets(0x00));
        Opt onlyB = new Opt();
        onlyB.b = new BOOLEAN(false);
        row("Opt b FALSE", onlyB, Opt::new, OerRows.octets(0x40, 0x00));
        Opt atDefault = new Opt();
        atDefault.b = new BOOLEAN(true);
        try {
            byte[] got = encode(atDefault, true);
            if (!Arrays.equals(got, OerRows.octets(0x00))) OerRows.fail("Opt b at its default encoded " + OerRows.hex(got));
        } catch (Exception e) {
            OerRows.fail("Opt b at its default: " + e);
        }

        // The extension bit (16.2.1) and, when it is set, the extension bitmap: a length, the
        // count of unused bits and one bit per addition or group (16.4), then each present
        // addition as an open type (16.5); a group is a SEQUENCE of its members.
        Ext rootOnly = new Ext();
        rootOnly.a = new UNSIGNED(5);
        row("Ext without additions", rootOnly, Ext::new, OerRows.octets(0x00, 0x05));
        Ext withB = new Ext();
        withB.a = new UNSIGNED(5);
        withB.b = new BOOLEAN(true);
        row("Ext with b", withB, Ext::new, OerRows.octets(0x80, 0x05, 0x02, 0x05, 0x80, 0x01, 0xFF));
        Ext withGroup = new Ext();
        withGroup.a = new UNSIGNED(5);
        withGroup.c = new IA5String("hi");
        withGroup.d = new UNSIGNED(7);
        withGroup.e = new BOOLEAN(false);
        row("Ext with c and the group", withGroup, Ext::new,
            OerRows.octets(0x80, 0x05, 0x02, 0x05, 0x60, 0x03, 0x02, 0x68, 0x69, 0x03, 0x80, 0x07, 0x00));
        Ext groupAlone = new Ext();
        groupAlone.a = new UNSIGNED(5);
        groupAlone.d = new UNSIGNED(7);
        row("Ext with the group, e absent", groupAlone, Ext::new, OerRows.octets(0x80, 0x05, 0x02, 0x05, 0x20, 0x02, 0x00, 0x07));
        // Eight additions fill the bitmap's octet: no unused bits.
        Eight firstLast = new Eight();
        firstLast.x1 = new UNSIGNED(1);
        firstLast.x8 = new UNSIGNED(8);
        row("Eight x1 and x8", firstLast, Eight::new, OerRows.octets(0x80, 0x02, 0x00, 0x81, 0x01, 0x01, 0x01, 0x08));
        Eight rootAndThird = new Eight();
        rootAndThird.a = new BOOLEAN(true);
        rootAndThird.x3 = new UNSIGNED(3);
        row("Eight a and x3", rootAndThird, Eight::new, OerRows.octets(0xC0, 0xFF, 0x02, 0x00, 0x20, 0x01, 0x03));
        // Versions: the older type skips the additions it does not know; the newer type reads
        // the older encoding; a bitmap shorter than the known additions leaves the rest absent.
        decodesAs("Older from Ext with b", Older::new, OerRows.octets(0x80, 0x05, 0x02, 0x05, 0x80, 0x01, 0xFF), new Older(5));
        decodesAs("Older from Ext with c and the group", Older::new,
            OerRows.octets(0x80, 0x05, 0x02, 0x05, 0x60, 0x03, 0x02, 0x68, 0x69, 0x03, 0x80, 0x07, 0x00), new Older(5));
        decodesAs("Ext from Older", Ext::new, OerRows.octets(0x00, 0x05), rootOnly);
        decodesAs("Ext from a bitmap of one bit", Ext::new, OerRows.octets(0x80, 0x05, 0x02, 0x07, 0x80, 0x01, 0xFF), withB);
        row("Older 5", new Older(5), Older::new, OerRows.octets(0x00, 0x05));

        // SET: the components in the canonical order of their tags, first [0] before second [1].
        row("Pair", new Pair(true, 5), Pair::new, OerRows.octets(0xFF, 0x05));

        // CHOICE: the tag of the alternative, class in bits 8-7 and the number below 63 in
        // bits 6-1, else 0x3F and the number in subsequent octets (20.1, 8.7).
        row("Pick a", Pick.createPickWithA(5), Pick::new, OerRows.octets(0x80, 0x05));
        row("Pick b", Pick.createPickWithB(false), Pick::new, OerRows.octets(0x81, 0x00));
        row("Marks APPLICATION 5", Marks.createMarksWithApp(5), Marks::new, OerRows.octets(0x45, 0x05));
        row("Marks PRIVATE 70", Marks.createMarksWithFar(true), Marks::new, OerRows.octets(0xFF, 0x46, 0xFF));
        row("Marks UNIVERSAL 3", Marks.createMarksWithUni(octets(0x0A)), Marks::new, OerRows.octets(0x03, 0x01, 0x0A));
        // An extension alternative's value is an open type after its tag (20.2).
        row("Grown a", Grown.createGrownWithA(5), Grown::new, OerRows.octets(0x80, 0x05));
        row("Grown b", Grown.createGrownWithB(true), Grown::new, OerRows.octets(0x81, 0x01, 0xFF));
        row("Grown c", Grown.createGrownWithC(new Item(5, true)), Grown::new, OerRows.octets(0x82, 0x02, 0x05, 0xFF));
        // An untagged CHOICE alternative is selected by the tags of its own alternatives.
        row("Outer inner b", Outer.createOuterWith_inner(Outer.Inner.createInnerWithB(true)), Outer::new, OerRows.octets(0x81, 0xFF));
        row("Outer z", Outer.createOuterWithZ(true), Outer::new, OerRows.octets(0x85, 0xFF));
        // An alternative the older type does not know is skipped and keeps its tag.
        for (boolean c : new boolean[] {false, true}) {
            try {
                InputBitStream source = new InputBitStream(OerRows.octets(0x81, 0x01, 0xFF));
                Young young = (Young) OerRows.invokeDecode(new Young(), OerRows.coder(c), source);
                if (young.getChosenFlag() != 0x8001 + 1) OerRows.fail("Young from Grown b: chosen flag " + young.getChosenFlag());
                if (source.bitsLeft() != 0) OerRows.fail("Young from Grown b: bits left");
                OerRows.encodeFails("Young with an unknown alternative", young);
            } catch (Exception e) {
                OerRows.fail("Young from Grown b: " + e);
            }
        }

        // Lists: the quantity as a length-prefixed unsigned integer, then the elements (20.6).
        row("Numbers empty", numbers(), Numbers::new, OerRows.octets(0x01, 0x00));
        row("Numbers 1 2", numbers(1, 2), Numbers::new, OerRows.octets(0x01, 0x02, 0x01, 0x02));
        // NULL elements take no octets (X.696 10): the quantity alone.
        row("Nulls of three", new Nulls(new Null[] {new Null(), new Null(), new Null()}), Nulls::new, OerRows.octets(0x01, 0x03));
        {
            Null[] bound = new Null[com.vyr.coders.oer.OerCoder.MAX_QUANTITY_BEYOND_INPUT];
            Arrays.fill(bound, new Null());
            row("Nulls at the bound of elements of no octets", new Nulls(bound), Nulls::new, OerRows.octets(0x03, 0x01, 0x00, 0x00));
        }
        long[] many = new long[300];
        byte[] manyOctets = new byte[303];
        manyOctets[0] = 0x02;
        manyOctets[1] = 0x01;
        manyOctets[2] = 0x2C;
        for (int i = 0; i < 300; ++i) {
            many[i] = i % 256;
            manyOctets[3 + i] = (byte) (i % 256);
        }
        row("Numbers 300", numbers(many), Numbers::new, manyOctets);
        row("Blobs", new Blobs(new OctetString[] {octets(0xAA), octets()}), Blobs::new,
            OerRows.octets(0x01, 0x02, 0x01, 0xAA, 0x00));
        row("Records", new Records(new Item[] {new Item(1, false), new Item(2, true)}), Records::new,
            OerRows.octets(0x01, 0x02, 0x01, 0x00, 0x02, 0xFF));
        // Canonical OER sorts the elements of a SET OF by their encodings; basic OER keeps them.
        rowTwoForms("Bag", new Bag(new OctetString[] {octets(2, 2), octets(1), octets(2, 1)}), Bag::new,
            OerRows.octets(0x01, 0x03, 0x02, 0x02, 0x02, 0x01, 0x01, 0x02, 0x02, 0x01),
            OerRows.octets(0x01, 0x03, 0x01, 0x01, 0x02, 0x02, 0x01, 0x02, 0x02, 0x02));

        // Lists of lists: each inner list with its own quantity; a SET OF inside a SEQUENCE OF
        // is sorted by canonical OER.
        row("Matrix", new Matrix(new Matrix.SequenceOf_[] {
                new Matrix.SequenceOf_(new UNSIGNED[] {new UNSIGNED(1), new UNSIGNED(2)}),
                new Matrix.SequenceOf_(new UNSIGNED[] {new UNSIGNED(3)})}),
            Matrix::new, OerRows.octets(0x01, 0x02, 0x01, 0x02, 0x01, 0x02, 0x01, 0x01, 0x03));
        rowTwoForms("Bags", new Bags(new Bags.SetOf_[] {new Bags.SetOf_(new OctetString[] {octets(2), octets(1)})}), Bags::new,
            OerRows.octets(0x01, 0x01, 0x01, 0x02, 0x01, 0x02, 0x01, 0x01),
            OerRows.octets(0x01, 0x01, 0x01, 0x02, 0x01, 0x01, 0x01, 0x02));
        // An extensible SEQUENCE as the extension addition of another: its own extension
        // bitmap and open type inside the outer open type.
        Deep deep = new Deep();
        deep.a = new BOOLEAN(true);
        deep._inner = new Deep.Inner(1, true);
        row("Deep", deep, Deep::new,
            OerRows.octets(0x80, 0xFF, 0x02, 0x07, 0x80, 0x07, 0x80, 0x01, 0x02, 0x07, 0x80, 0x01, 0xFF));
        Deep shallow = new Deep();
        shallow.a = new BOOLEAN(false);
        shallow._inner = new Deep.Inner(new UNSIGNED(9));
        row("Deep, inner without its addition", shallow, Deep::new, OerRows.octets(0x80, 0x00, 0x02, 0x07, 0x80, 0x02, 0x00, 0x09));

        // Components of every kind together, a nested type without methods of its own.
        Holder holder = new Holder();
        holder.name = new IA5String("ab");
        holder.list = new Holder.List(new UNSIGNED[] {new UNSIGNED(1), new UNSIGNED(256)});
        holder.pick = Holder.Pick.createPickWithA(3);
        holder.rec = new Holder.Rec();
        row("Holder", holder, Holder::new,
            OerRows.octets(0x80, 0x02, 0x61, 0x62, 0x01, 0x02, 0x00, 0x01, 0x01, 0x00, 0x80, 0x03, 0x00));

        // Bad input.
        OerRows.decodeFails("Plain cut short", new Plain(), false, OerRows.octets(0x05));
        OerRows.decodeFails("Ext with a bitmap of no octet", new Ext(), false, OerRows.octets(0x80, 0x05, 0x00));
        OerRows.decodeFails("Ext with 9 unused bits", new Ext(), false, OerRows.octets(0x80, 0x05, 0x02, 0x09, 0x80, 0x01, 0xFF));
        OerRows.decodeFails("Ext with an addition beyond the input", new Ext(), false, OerRows.octets(0x80, 0x05, 0x02, 0x05, 0x80, 0x05, 0xFF));
        OerRows.decodeFails("Ext with a bitmap length beyond an int's bits", new Ext(), false,
            OerRows.octets(0x80, 0x05, 0x84, 0x20, 0x00, 0x00, 0x01, 0x00));
        OerRows.decodeFails("Pick with an unknown tag", new Pick(), false, OerRows.octets(0x82, 0x00));
        OerRows.decodeFails("Grown b beyond the input", new Grown(), false, OerRows.octets(0x81, 0x05, 0xFF));
        OerRows.decodeFails("Numbers with a quantity of 2^32", new Numbers(), false, OerRows.octets(0x05, 0x01, 0x00, 0x00, 0x00, 0x00));
        OerRows.decodeFails("Numbers with fewer elements than its quantity", new Numbers(), false, OerRows.octets(0x01, 0x03, 0x01));
        // A quantity of NULLs beyond the input and the bound is refused before any element is
        // made (it built a list until memory ran out).
        for (boolean c : new boolean[] {false, true}) {
            OerRows.decodeFails("Nulls of 2^31 - 1", new Nulls(), c, OerRows.octets(0x04, 0x7F, 0xFF, 0xFF, 0xFF));
            OerRows.decodeFails("Nulls one above the bound", new Nulls(), c, OerRows.octets(0x03, 0x01, 0x00, 0x01));
        }
        // An open type holding more than its value: skipped by basic OER, refused by canonical OER.
        byte[] padded = OerRows.octets(0x80, 0x05, 0x02, 0x05, 0x80, 0x02, 0xFF, 0x00);
        OerRows.decodeFails("Ext with octets left in an addition (canonical)", new Ext(), true, padded);
        decodesAs("Ext with octets left in an addition (basic)", Ext::new, padded, withB, false);
        OerRows.encodeFails("Plain 256", new Plain(256, true));
        OerRows.encodeFails("Pick with nothing chosen", new Pick());
        OerRows.encodeFails("Numbers with 256", numbers(1, 256));

        // Every cut and every changed octet of each encoding: a value or a DecoderException.
        for (Object[] entry : encodings) {
            @SuppressWarnings("unchecked")
            Supplier<AbstractData> fresh = (Supplier<AbstractData>) entry[0];
            OerRows.mutations(fresh, (byte[]) entry[1]);
        }

        OerRows.finish("OerStructuresTest");
    }
}
