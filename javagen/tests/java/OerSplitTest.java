// The OER methods of testdata/java/oer-split.asn, written whole and split into several
// methods under -limitmethodsize: the same values give the octets worked out from X.696
// under basic and canonical OER, decode back, and a set presence bit of the removed
// component is refused.
import com.vyr.asn1.BOOLEAN;
import com.vyr.asn1.UNSIGNED;
import demo.oer.oersplit.*;

public class OerSplitTest {
    public static void main(String[] args) throws Exception {
        // Wide: the extension bit and thirteen presence bits (r7 removed, always 0), padded
        // (X.696 16.2); r1, r3, r13 and m.
        Wide few = new Wide();
        few.r1 = new UNSIGNED(1);
        few.r3 = new UNSIGNED(3);
        few.r13 = new UNSIGNED(13);
        few.m = new BOOLEAN(true);
        OerRows.row("Wide r1 r3 r13", few, Wide::new, OerRows.octets(0x50, 0x04, 0x01, 0x03, 0x0D, 0xFF));
        // Every root component but the removed one, then e1, the group (its presence bit for
        // g2 padded, then g1) and e2 as open types after a bitmap of three bits (16.4, 16.5).
        Wide all = new Wide();
        long[] values = {1, 2, 3, 4, 5, 6, 0, 8, 9, 10, 11, 12, 13};
        UNSIGNED[] roots = new UNSIGNED[13];
        for (int i = 0; i < 13; ++i)
            roots[i] = i == 6 ? null : new UNSIGNED(values[i]);
        all.r1 = roots[0]; all.r2 = roots[1]; all.r3 = roots[2]; all.r4 = roots[3]; all.r5 = roots[4];
        all.r6 = roots[5]; all.r8 = roots[7]; all.r9 = roots[8]; all.r10 = roots[9];
        all.r11 = roots[10]; all.r12 = roots[11]; all.r13 = roots[12];
        all.m = new BOOLEAN(false);
        all.e1 = new BOOLEAN(true);
        all.g1 = new UNSIGNED(7);
        all.e2 = new UNSIGNED(200);
        OerRows.row("Wide with everything", all, Wide::new,
                    OerRows.octets(0xFE, 0xFC, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x00,
                                   0x02, 0x05, 0xE0, 0x01, 0xFF, 0x02, 0x00, 0x07, 0x01, 0xC8));
        // Long: the extension bit alone in the preamble, a; then a bitmap of eleven positions
        // (length 3, five unused bits, X.696 16.4) and each present addition as an open type
        // (16.5): x3 in two octets, the group as a SEQUENCE with its presence bit for y2.
        demo.oer.oersplit.Long full = new demo.oer.oersplit.Long();
        full.a = new UNSIGNED(5);
        full.x1 = new UNSIGNED(1);
        full.x2 = new BOOLEAN(true);
        full.x3 = new UNSIGNED(300);
        full.y1 = new UNSIGNED(7);
        full.y2 = new BOOLEAN(false);
        full.x4 = new UNSIGNED(4);
        full.x5 = new BOOLEAN(false);
        full.x6 = new UNSIGNED(6);
        full.x7 = new UNSIGNED(7);
        full.x8 = new BOOLEAN(true);
        full.x9 = new UNSIGNED(9);
        full.x10 = new UNSIGNED(10);
        byte[] fullOctets = OerRows.octets(0x80, 0x05, 0x03, 0x05, 0xFF, 0xE0, 0x01, 0x01, 0x01, 0xFF, 0x02, 0x01, 0x2C, 0x03, 0x80,
                                           0x07, 0x00, 0x01, 0x04, 0x01, 0x00, 0x01, 0x06, 0x01, 0x07, 0x01, 0xFF, 0x01, 0x09,
                                           0x01, 0x0A);
        OerRows.row("Long with every addition", full, demo.oer.oersplit.Long::new, fullOctets);
        demo.oer.oersplit.Long last = new demo.oer.oersplit.Long();
        last.a = new UNSIGNED(5);
        last.x10 = new UNSIGNED(10);
        OerRows.row("Long with x10", last, demo.oer.oersplit.Long::new,
                    OerRows.octets(0x80, 0x05, 0x03, 0x05, 0x00, 0x20, 0x01, 0x0A));
        demo.oer.oersplit.Long none = new demo.oer.oersplit.Long();
        none.a = new UNSIGNED(5);
        OerRows.row("Long without additions", none, demo.oer.oersplit.Long::new, OerRows.octets(0x00, 0x05));
        // A sender of a later version: a twelfth position, set, whose open type is skipped.
        demo.oer.oersplit.Long newer = (demo.oer.oersplit.Long) OerRows.invokeDecode(new demo.oer.oersplit.Long(), OerRows.coder(false),
                new com.vyr.coders.InputBitStream(OerRows.octets(0x80, 0x05, 0x03, 0x04, 0x00, 0x30, 0x01, 0x0A, 0x01, 0x63)));
        if (!newer.equals(last)) OerRows.fail("Long with an unknown addition: decoded " + newer);
        OerRows.mutations(demo.oer.oersplit.Long::new, fullOctets);
        // Huge: 120 presence bits in fifteen octets (X.696 16.2), no padding; h1, h60, h120
        // one octet each.
        Huge huge = new Huge();
        huge.h1 = new UNSIGNED(1);
        huge.h60 = new UNSIGNED(60);
        huge.h120 = new UNSIGNED(120);
        byte[] hugeOctets = OerRows.octets(0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
                                           0x01, 0x3C, 0x78);
        OerRows.row("Huge h1 h60 h120", huge, Huge::new, hugeOctets);
        OerRows.row("Huge empty", new Huge(), Huge::new, new byte[15]);
        OerRows.mutations(Huge::new, hugeOctets);
        for (boolean c : new boolean[] {false, true})
            OerRows.decodeFails("Wide with the bit of the removed r7", new Wide(), c,
                                OerRows.octets(0x51, 0x04, 0x01, 0x03, 0x0D, 0xFF));
        OerRows.mutations(Wide::new, OerRows.octets(0xFE, 0xFC, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x08, 0x09, 0x0A, 0x0B,
                                                    0x0C, 0x0D, 0x00, 0x02, 0x05, 0xE0, 0x01, 0xFF, 0x02, 0x00, 0x07, 0x01, 0xC8));

        // Pair: one presence bit (p3), the components in tag order.
        Pair pair = new Pair();
        pair.p1 = new UNSIGNED(5);
        pair.p2 = new BOOLEAN(true);
        pair.p3 = new UNSIGNED(9);
        pair.p4 = new BOOLEAN(false);
        OerRows.row("Pair with p3", pair, Pair::new, OerRows.octets(0x80, 0x05, 0xFF, 0x09, 0x00));

        // Many: the tag of each alternative (20.1), an extension alternative's value as an open
        // type (20.2); root and extension alternatives from every split-off method.
        Object[][] choices = {
            {Many.createManyWithC1(5), OerRows.octets(0x80, 0x05)},
            {Many.createManyWithC4(4), OerRows.octets(0x83, 0x04)},
            {Many.createManyWithC6(6), OerRows.octets(0x85, 0x06)},
            {Many.createManyWithC8(false), OerRows.octets(0x87, 0x00)},
            {Many.createManyWithX1(true), OerRows.octets(0x88, 0x01, 0xFF)},
            {Many.createManyWithX4(4), OerRows.octets(0x8B, 0x01, 0x04)},
            {Many.createManyWithX5(false), OerRows.octets(0x8C, 0x01, 0x00)},
            {Many.createManyWithX7(200), OerRows.octets(0x8E, 0x01, 0xC8)},
            {Many.createManyWithX8(true), OerRows.octets(0x8F, 0x01, 0xFF)},
        };
        for (Object[] row : choices)
            OerRows.row("Many " + row[0], (Many) row[0], Many::new, (byte[]) row[1]);
        // An alternative unknown to the type: its open type skipped, the flag the tag word
        // plus the sixteen alternatives.
        for (boolean c : new boolean[] {false, true}) {
            Many unknown = (Many) OerRows.invokeDecode(new Many(), OerRows.coder(c),
                                                       new com.vyr.coders.InputBitStream(OerRows.octets(0x90, 0x01, 0x07)));
            if (unknown.getChosenFlag() != 0x8010 + 16) OerRows.fail("Many with tag [16]: chosen flag " + unknown.getChosenFlag());
        }
        OerRows.decodeFails("Many with a root alternative beyond the input", new Many(), false, OerRows.octets(0x85));
        OerRows.finish("OerSplitTest");
    }
}
