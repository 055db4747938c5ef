// OER containers of testdata/java/oer-contents-rules.asn whose contents another rule
// encodes: an OCTET STRING of a length (X.696 8.6) and the contained value's encoding by
// BER and DER (X.690: 30 06, [0] 05, [1] FF) or by aligned and unaligned PER (X.691: the
// INTEGER (0..255) in eight bits, the BOOLEAN in one, padded: 05 80), with the coder's
// contained-value option on (the value goes in and comes out) and off (the octets alone);
// the canonical OER contents of a component (X.696: INTEGER (0..65535) in two octets), of a
// contained PDU and of a contained type that is no PDU.
import com.vyr.coders.InputBitStream;
import demo.oer.oercontentsrules.*;

public class OerRulesTest {
    public static void main(String[] args) throws Exception {
        byte[] ber = OerRows.octets(0x30, 0x06, 0x80, 0x01, 0x05, 0x81, 0x01, 0xFF);
        byte[] berField = OerRows.octets(0x08, 0x30, 0x06, 0x80, 0x01, 0x05, 0x81, 0x01, 0xFF);
        OerRows.containedRow("ViaBer", new ViaBer(new Rec(5, true)), ViaBer::new, berField, ber);
        OerRows.containedRow("ViaDer", new ViaDer(new Rec(5, true)), ViaDer::new, berField, ber);
        byte[] per = OerRows.octets(0x05, 0x80);
        OerRows.containedRow("ViaPer", new ViaPer(new Rec(5, true)), ViaPer::new, OerRows.octets(0x02, 0x05, 0x80), per);
        OerRows.containedRow("ViaUper", new ViaUper(new Rec(5, true)), ViaUper::new, OerRows.octets(0x02, 0x05, 0x80), per);
        // BER contents in the indefinite form decode too (X.690 8.1.3.6).
        for (boolean c : new boolean[] {false, true}) {
            ViaBer indefinite = (ViaBer) OerRows.invokeDecode(new ViaBer(), OerRows.coder(c, true), new InputBitStream(
                    OerRows.octets(0x0A, 0x30, 0x80, 0x80, 0x01, 0x05, 0x81, 0x01, 0xFF, 0x00, 0x00)));
            if (indefinite.getDecodedValue() == null) OerRows.fail("ViaBer indefinite: no contained value");
            else if (!java.util.Arrays.equals(OerRows.encodeCounted(new ViaBer((Rec) indefinite.getDecodedValue()),
                                                                     OerRows.coder(c, true)), berField))
                OerRows.fail("ViaBer indefinite: the contained value encodes otherwise");
        }
        // Contents that the rule refuses: a DecoderException, the container's octets intact.
        Object[][] refusals = {
            {new ViaBer(), OerRows.octets(0x03, 0x30, 0x01, 0x80)},
            {new ViaBer(), OerRows.octets(0x01, 0x05)},
            {new ViaPer(), OerRows.octets(0x01, 0x05)},
            // An octet beyond the contained value (X.690 8.1.1, X.691 11.1: the contents are
            // one complete encoding).
            {new ViaBer(), OerRows.octets(0x09, 0x30, 0x06, 0x80, 0x01, 0x05, 0x81, 0x01, 0xFF, 0x00)},
            {new ViaPer(), OerRows.octets(0x03, 0x05, 0x80, 0x00)},
            {new ViaUper(), OerRows.octets(0x03, 0x05, 0x80, 0x00)},
        };
        for (Object[] row : refusals)
            try {
                OerRows.invokeDecode((com.vyr.asn1.AbstractData) row[0], OerRows.coder(false, true), new InputBitStream((byte[]) row[1]));
                OerRows.fail(row[0].getClass().getSimpleName() + " decoded the contents " + OerRows.hex((byte[]) row[1]));
            } catch (com.vyr.coders.DecoderException e) {
                // refused, as it must be
            }
        OerRows.mutations(ViaBer::new, berField);
        OerRows.mutations(ViaPer::new, OerRows.octets(0x02, 0x05, 0x80));
        // The canonical OER contents of a component: 01 2C in an OCTET STRING of two octets.
        for (boolean c : new boolean[] {false, true}) {
            Holder holder = new Holder();
            holder.n = new com.vyr.asn1.UNSIGNED(1);
            holder.c = new Holder.C(new TypeForValue5(300));
            byte[] got = OerRows.encodeCounted(holder, OerRows.coder(c, true));
            if (!java.util.Arrays.equals(got, OerRows.octets(0x01, 0x02, 0x01, 0x2C)))
                OerRows.fail("Holder: encoded " + OerRows.hex(got));
            Holder back = (Holder) OerRows.invokeDecode(new Holder(), OerRows.coder(c, true), new InputBitStream(got));
            if (back.c == null || back.c.getDecodedValue() == null || ((TypeForValue5) back.c.getDecodedValue()).longValue() != 300)
                OerRows.fail("Holder: decoded " + back);
        }
        // The same for a contained type that is no PDU: the container's class encodes it.
        for (boolean c : new boolean[] {false, true}) {
            Kept kept = new Kept();
            kept.n = new com.vyr.asn1.UNSIGNED(1);
            kept.c = new Kept.C(new Small(300));
            byte[] got = OerRows.encodeCounted(kept, OerRows.coder(c, true));
            if (!java.util.Arrays.equals(got, OerRows.octets(0x01, 0x02, 0x01, 0x2C)))
                OerRows.fail("Kept: encoded " + OerRows.hex(got));
            Kept back = (Kept) OerRows.invokeDecode(new Kept(), OerRows.coder(c, true), new InputBitStream(got));
            if (back.c == null || back.c.getDecodedValue() == null || ((Small) back.c.getDecodedValue()).longValue() != 300)
                OerRows.fail("Kept: decoded " + back);
            kept.c = new Kept.C(new Small(65536));
            try {
                OerRows.encodeCounted(kept, OerRows.coder(c, true));
                OerRows.fail("Kept: encoded 65536 as Small");
            } catch (java.lang.reflect.InvocationTargetException e) {
                if (!(e.getCause() instanceof com.vyr.coders.EncoderException)) OerRows.fail("Kept 65536: " + e.getCause());
            }
        }
        OerRows.finish("OerRulesTest");
    }
}
