// EMBEDDED PDV and CHARACTER STRING components under OER (testdata/java/oer-pdv.asn): the
// encoding of their associated SEQUENCE types (X.696 29, 30; X.680 36.5, 44.5): the presence
// bit of data-value-descriptor padded to an octet, the tag of the identification's
// alternative ([0] to [5], context-specific: 80 to 85), the alternative (an OBJECT IDENTIFIER
// as its X.690 contents after a length, an INTEGER as a length-prefixed two's complement,
// NULL as nothing), the descriptor when present, and the octets after their length. Each
// row under basic and canonical OER, decoded back; bad identifications are refused.
import com.vyr.asn1.EmbeddedPDV;
import com.vyr.asn1.EmbeddedPDV.Identification;
import com.vyr.asn1.INTEGER;
import com.vyr.asn1.Null;
import com.vyr.asn1.ObjectDescriptor;
import com.vyr.asn1.ObjectIdentifier;
import com.vyr.asn1.OctetString;
import com.vyr.asn1.UnrestrCharacterString;
import demo.oer.oerpdv.*;

public class OerPdvTest {
    static final ObjectIdentifier ONE_TWO_THREE = new ObjectIdentifier(new long[] {1, 2, 3}); // 2A 03
    static final ObjectIdentifier BER = new ObjectIdentifier(new long[] {2, 1, 1});           // 51 01
    static final OctetString ABCD = new OctetString(OerRows.octets(0xAB, 0xCD));

    static Rec rec(EmbeddedPDV b, UnrestrCharacterString c) {
        Rec rec = new Rec();
        rec.setA(7);
        rec.b = b;
        rec.c = c;
        return rec;
    }

    // Rec: its presence bit of c (0), a = 07, then b.
    static byte[] withB(int... b) {
        byte[] octets = new byte[2 + b.length];
        octets[1] = 0x07;
        for (int i = 0; i < b.length; ++i)
            octets[2 + i] = (byte) b[i];
        return octets;
    }

    public static void main(String[] args) {
        Object[][] rows = {
            {"syntax", new EmbeddedPDV(Identification.createIdentificationWithSyntax(ONE_TWO_THREE), ABCD),
             withB(0x00, 0x81, 0x02, 0x2A, 0x03, 0x02, 0xAB, 0xCD)},
            {"fixed", new EmbeddedPDV(Identification.createIdentificationWithFixed(new Null()), new OctetString(OerRows.octets(0xAB))),
             withB(0x00, 0x85, 0x01, 0xAB)},
            {"presentation-context-id 5", new EmbeddedPDV(Identification.createIdentificationWithPresentation_context_id(new INTEGER(5)), ABCD),
             withB(0x00, 0x82, 0x01, 0x05, 0x02, 0xAB, 0xCD)},
            {"presentation-context-id -1", new EmbeddedPDV(Identification.createIdentificationWithPresentation_context_id(new INTEGER(-1)), ABCD),
             withB(0x00, 0x82, 0x01, 0xFF, 0x02, 0xAB, 0xCD)},
            {"syntaxes", new EmbeddedPDV(Identification.createIdentificationWithSyntaxes(new Identification.Syntaxes(ONE_TWO_THREE, BER)), ABCD),
             withB(0x00, 0x80, 0x02, 0x2A, 0x03, 0x02, 0x51, 0x01, 0x02, 0xAB, 0xCD)},
            {"context-negotiation", new EmbeddedPDV(Identification.createIdentificationWithContext_negotiation(
                                        new Identification.Context_negotiation(new INTEGER(300), BER)), ABCD),
             withB(0x00, 0x83, 0x02, 0x01, 0x2C, 0x02, 0x51, 0x01, 0x02, 0xAB, 0xCD)},
            {"transfer-syntax", new EmbeddedPDV(Identification.createIdentificationWithTransfer_syntax(BER), ABCD),
             withB(0x00, 0x84, 0x02, 0x51, 0x01, 0x02, 0xAB, 0xCD)},
            {"a descriptor", new EmbeddedPDV(Identification.createIdentificationWithFixed(new Null()), new ObjectDescriptor("ab"), ABCD),
             withB(0x80, 0x85, 0x02, 0x61, 0x62, 0x02, 0xAB, 0xCD)},
            {"an empty data-value", new EmbeddedPDV(Identification.createIdentificationWithFixed(new Null()), new OctetString(new byte[0])),
             withB(0x00, 0x85, 0x00)},
        };
        for (Object[] row : rows) {
            OerRows.row("Rec with " + row[0], rec((EmbeddedPDV) row[1], null), Rec::new, (byte[]) row[2]);
            OerRows.mutations(Rec::new, (byte[]) row[2]);
        }
        // CHARACTER STRING: the same with string-value; Rec's presence bit of c set.
        UnrestrCharacterString chars =
            new UnrestrCharacterString(Identification.createIdentificationWithFixed(new Null()), new OctetString(OerRows.octets(0xCD)));
        OerRows.row("Rec with c", rec((EmbeddedPDV) rows[1][1], chars), Rec::new,
                    OerRows.octets(0x80, 0x07, 0x00, 0x85, 0x01, 0xAB, 0x00, 0x85, 0x01, 0xCD));
        // Bad identifications: a tag beyond [5], one of another class, an OBJECT IDENTIFIER of
        // no octet or ending inside an arc; under canonical OER a preamble with padding set.
        byte[][] refused = {
            withB(0x00, 0x86, 0x01, 0xAB),
            withB(0x00, 0x45, 0x01, 0xAB),
            withB(0x00, 0x81, 0x00, 0x02, 0xAB, 0xCD),
            withB(0x00, 0x81, 0x01, 0x81, 0x02, 0xAB, 0xCD),
            withB(0x00, 0x85, 0x03, 0xAB),
        };
        for (byte[] bad : refused)
            for (boolean c : new boolean[] {false, true})
                OerRows.decodeFails("Rec with b " + OerRows.hex(bad), new Rec(), c, bad);
        OerRows.decodeFails("Rec with padding bits set in b's preamble", new Rec(), true, withB(0x01, 0x85, 0x01, 0xAB));
        // A missing part is refused on encode.
        OerRows.encodeFails("Rec with b without data-value", rec(new EmbeddedPDV(Identification.createIdentificationWithFixed(new Null()), null), null));
        OerRows.encodeFails("Rec with b without identification", rec(new EmbeddedPDV(null, ABCD), null));
        OerRows.finish("OerPdvTest");
    }
}
