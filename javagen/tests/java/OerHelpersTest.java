// OER containers of testdata/java/oer-contents-helpers.asn whose contained types have no PDU
// methods. Contents ENCODED BY aligned PER: INTEGER (0..65535) as two octets (X.691 13.2.5:
// the "two-octet aligned" case), 300 = 01 2C; ENCODED BY unaligned PER: SEQUENCE {INTEGER
// (0..7), BOOLEAN} {5, TRUE} as the bits 101 and 1, padded to the octet B0 (X.691 11.1).
// Each OCTET STRING carries a length octet (X.696 8.6). Contents ENCODED BY canonical OER:
// INTEGER (0..65535) in two octets and (0..255) in one (X.696 10.3), ENUMERATED blue (2) in
// the short form 02 (X.696 11.2). OerHelperProbe holds the static OER decoder methods of
// Many's contained types, which the other rules' CONTAINING decoders call.
import com.vyr.coders.DecoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.oer.OerCoder;
import demo.oer.oercontentshelpers.*;

import java.util.Arrays;

public class OerHelpersTest {
    public static void main(String[] args) throws Exception {
        OerRows.containedRow("ViaPerSmall 300", new ViaPerSmall(new Small(300)), ViaPerSmall::new,
                             OerRows.octets(0x02, 0x01, 0x2C), OerRows.octets(0x01, 0x2C));
        OerRows.containedRow("ViaPerSmall 65535", new ViaPerSmall(new Small(65535)), ViaPerSmall::new,
                             OerRows.octets(0x02, 0xFF, 0xFF), OerRows.octets(0xFF, 0xFF));
        byte[] holderOctets = OerRows.octets(0x01, 0x02, 0x01, 0x2C, 0x01, 0xB0);
        byte[] manyOctets = OerRows.octets(0x02, 0x01, 0x2C, 0x01, 0x07, 0x02, 0xFF, 0xFF, 0x01, 0x02);
        for (boolean c : new boolean[] {false, true}) {
            String variant = c ? " (canonical)" : " (basic)";
            Holder holder = new Holder(1, new Holder.P(new Small(300)), new Holder.Q(new Pair(5, true)));
            byte[] got = OerRows.encodeCounted(holder, OerRows.coder(c, true));
            if (!Arrays.equals(got, holderOctets)) OerRows.fail("Holder" + variant + ": encoded " + OerRows.hex(got));
            Holder back = (Holder) OerRows.invokeDecode(new Holder(), OerRows.coder(c, true), new InputBitStream(holderOctets));
            if (back.p.getDecodedValue() == null || ((Small) back.p.getDecodedValue()).longValue() != 300)
                OerRows.fail("Holder" + variant + ": p decoded as " + back.p.getDecodedValue());
            if (!new Pair(5, true).equals(back.q.getDecodedValue()))
                OerRows.fail("Holder" + variant + ": q decoded as " + back.q.getDecodedValue());
            Holder again = new Holder(1, new Holder.P((Small) back.p.getDecodedValue()),
                                      new Holder.Q((Pair) back.q.getDecodedValue()));
            if (!Arrays.equals(OerRows.encodeCounted(again, OerRows.coder(c, true)), holderOctets))
                OerRows.fail("Holder" + variant + ": the decoded values encode otherwise");

            Many many = new Many(new Many.A(new TypeForValue4(300)), new Many.B(new TypeForValue5(7)),
                                 new Many.C(new TypeForValue6(65535)), new Many.D(TypeForValue7.blue));
            got = OerRows.encodeCounted(many, OerRows.coder(c, true));
            if (!Arrays.equals(got, manyOctets)) OerRows.fail("Many" + variant + ": encoded " + OerRows.hex(got));
            Many decoded = (Many) OerRows.invokeDecode(new Many(), OerRows.coder(c, true), new InputBitStream(manyOctets));
            if (decoded.a.getDecodedValue() == null || ((TypeForValue4) decoded.a.getDecodedValue()).longValue() != 300
                || decoded.b.getDecodedValue() == null || ((TypeForValue5) decoded.b.getDecodedValue()).longValue() != 7
                || decoded.c.getDecodedValue() == null || ((TypeForValue6) decoded.c.getDecodedValue()).longValue() != 65535
                || !TypeForValue7.blue.equals(decoded.d.getDecodedValue()))
                OerRows.fail("Many" + variant + ": decoded " + decoded);
            // Values outside the contained types' ranges are refused by the static methods.
            many.b = new Many.B(new TypeForValue5(256));
            try {
                OerRows.encodeCounted(many, OerRows.coder(c, true));
                OerRows.fail("Many" + variant + ": encoded 256 as INTEGER (0..255)");
            } catch (java.lang.reflect.InvocationTargetException e) {
                if (!(e.getCause() instanceof com.vyr.coders.EncoderException)) OerRows.fail("Many 256: " + e.getCause());
            }
        }
        // PER contents that do not hold the contained value, or hold more: a DecoderException.
        for (byte[] input : new byte[][] {OerRows.octets(0x01, 0x05), OerRows.octets(0x00), OerRows.octets(0x03, 0x01, 0x2C, 0x00)})
            try {
                ViaPerSmall value = (ViaPerSmall) OerRows.invokeDecode(new ViaPerSmall(), OerRows.coder(false, true), new InputBitStream(input));
                OerRows.fail("ViaPerSmall " + OerRows.hex(input) + ": decoded " + value.getDecodedValue());
            } catch (DecoderException e) {
                // refused, as it must be
            }
        OerRows.mutations(Holder::new, holderOctets);
        OerRows.mutations(Many::new, manyOctets);

        // The static OER decoder methods, called as the other rules' decoders call them.
        OerCoder coder = new OerCoder();
        TypeForValue4 small = (TypeForValue4) OerHelperProbe.decode_containing_oer(coder, new InputBitStream(OerRows.octets(0x01, 0x2C)), new TypeForValue4());
        if (small.longValue() != 300) OerRows.fail("decode_containing_oer Small: " + small.longValue());
        TypeForValue5 tiny = (TypeForValue5) OerHelperProbe.decode_containing_oer(coder, new InputBitStream(OerRows.octets(0xFF)), new TypeForValue5());
        if (tiny.longValue() != 255) OerRows.fail("decode_containing_oer Tiny: " + tiny.longValue());
        // SEQUENCE {INTEGER (0..7), BOOLEAN} {5, TRUE}: 05 FF (X.696 10.3, 9).
        Object pair = OerHelperProbe.decode_containing_oer(coder, new InputBitStream(OerRows.octets(0x05, 0xFF)), new Pair());
        if (!new Pair(5, true).equals(pair)) OerRows.fail("decode_containing_oer Pair: " + pair);
        Object colour = OerHelperProbe.decode_containing_oer(coder, new InputBitStream(OerRows.octets(0x01)), (TypeForValue7) null);
        if (!TypeForValue7.green.equals(colour)) OerRows.fail("decode_containing_oer Colour: " + colour);
        Object[][] refused = {
            {new TypeForValue4(), OerRows.octets(0x01)},
            {new TypeForValue5(), OerRows.octets()},
            {null, OerRows.octets(0x03)},
        };
        for (Object[] row : refused) {
            InputBitStream source = new InputBitStream((byte[]) row[1]);
            try {
                Object value = row[0] instanceof TypeForValue4 ? OerHelperProbe.decode_containing_oer(coder, source, (TypeForValue4) row[0])
                             : row[0] instanceof TypeForValue5 ? OerHelperProbe.decode_containing_oer(coder, source, (TypeForValue5) row[0])
                             : OerHelperProbe.decode_containing_oer(coder, source, (TypeForValue7) null);
                OerRows.fail("decode_containing_oer " + OerRows.hex((byte[]) row[1]) + ": decoded " + value);
            } catch (DecoderException e) {
                // refused, as it must be
            }
        }
        OerRows.finish("OerHelpersTest");
    }
}
