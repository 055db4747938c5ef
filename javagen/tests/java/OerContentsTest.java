// Encodes values of the CONTAINING and open type PDUs of oer-contents.asn with their
// generated methods under basic and canonical OER and compares the octets with the ones
// worked out from X.696 (an OCTET STRING holding the OER encoding of its contained value,
// after a length; an open type as a length and its octets), with the coder's contained-value
// option on (the value goes into the octets and comes out of them) and off (the octets are
// kept as they are); the contents ENCODED BY canonical OER are canonical under a basic coder
// too; a rule this run does not write is refused; an ANY DEFINED BY component goes as an
// open type. Prints "OerContentsTest: passed" when every
// check holds.
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.AbstractOpenType;
import com.vyr.asn1.OctetString;
import com.vyr.asn1.OpenType;
import com.vyr.coders.Coder;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.oer.OerCoder;
import demo.oer.oercontents.*;

import java.util.Arrays;
import java.util.function.Supplier;

public class OerContentsTest {
    static OerCoder coder(boolean canonical, boolean contained) {
        return OerRows.coder(canonical, contained);
    }

    static byte[] encode(AbstractData value, OerCoder coder) throws Exception {
        return OerRows.encodeCounted(value, coder);
    }

    static void row(String label, AbstractOpenType value, Supplier<AbstractOpenType> fresh, byte[] expected, byte[] contents) {
        OerRows.containedRow(label, value, fresh, expected, contents);
    }

    public static void main(String[] args) throws Exception {
        // Rec: no DEFAULT, c absent: preamble 00, a 05, b FF; in the OCTET STRING after its length.
        row("Wrapped Rec", new Wrapped(new Rec(5, true, null)), Wrapped::new, OerRows.octets(0x03, 0x00, 0x05, 0xFF), OerRows.octets(0x00, 0x05, 0xFF));
        row("Basic Rec", new Basic(new Rec(5, true, null)), Basic::new, OerRows.octets(0x03, 0x00, 0x05, 0xFF),
            OerRows.octets(0x00, 0x05, 0xFF));
        // A SET OF contained ENCODED BY canonical OER is sorted whatever the outer coder.
        row("Canon Bag", new Canon(new Bag(new OctetString[] {new OctetString(OerRows.octets(0x02)), new OctetString(OerRows.octets(0x01))})),
            Canon::new, OerRows.octets(0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x02), OerRows.octets(0x01, 0x02, 0x01, 0x01, 0x01, 0x02));

        // A BIT STRING holding the encoding: its bits are those of the encoding, no unused bit.
        row("Bits Rec", new Bits(new Rec(5, true, null)), Bits::new, OerRows.octets(0x04, 0x00, 0x00, 0x05, 0xFF),
            OerRows.octets(0x00, 0x05, 0xFF));
        byte[] twenty = encode(new Bits(OerRows.octets(0xAB, 0xCD, 0xE0), 20), coder(false, false));
        if (!Arrays.equals(twenty, OerRows.octets(0x04, 0x04, 0xAB, 0xCD, 0xE0))) OerRows.fail("Bits of 20 bits: " + OerRows.hex(twenty));
        Bits twentyBack = (Bits) OerRows.invokeDecode(new Bits(), coder(false, false), new InputBitStream(twenty));
        if (twentyBack.getSize() != 20) OerRows.fail("Bits of 20 bits decoded with " + twentyBack.getSize());

        // Octets given as they are go out unchanged, the option on or off.
        for (boolean option : new boolean[] {false, true}) {
            byte[] got = encode(new Wrapped(OerRows.octets(0xAB)), coder(false, option));
            if (!Arrays.equals(got, OerRows.octets(0x01, 0xAB))) OerRows.fail("Wrapped octets: " + OerRows.hex(got));
        }
        // Contents that do not decode as the contained type are refused with the option on,
        // kept with it off.
        Wrapped kept = (Wrapped) OerRows.invokeDecode(new Wrapped(), coder(false, false), new InputBitStream(OerRows.octets(0x01, 0x00)));
        if (!Arrays.equals(kept.getEncodedValue(), OerRows.octets(0x00)) || kept.getDecodedValue() != null)
            OerRows.fail("Wrapped with contents cut short and the option off: the octets are not kept alone");
        try {
            Wrapped w = new Wrapped();
            w.decode(coder(false, true), new InputBitStream(OerRows.octets(0x01, 0x00)));
            OerRows.fail("Wrapped with contents cut short and the option on: decoded");
        } catch (com.vyr.coders.DecoderException e) {
            // refused, as it must be
        }
        // BER contents without "-ber": the contained value cannot be encoded, the octets can.
        try {
            encode(new ViaBer(new Rec(5, true, null)), coder(false, true));
            OerRows.fail("ViaBer encoded a contained value without its rule");
        } catch (java.lang.reflect.InvocationTargetException e) {
            if (!(e.getCause() instanceof com.vyr.coders.EncoderException)) OerRows.fail("ViaBer: " + e.getCause());
            else if (!e.getCause().getMessage().contains("switching from OER to BER has not been implemented yet")
                && !String.valueOf(((com.vyr.coders.EncoderException) e.getCause()).getDescriptor()).contains("contconstr"))
                OerRows.fail("ViaBer: " + e.getCause().getMessage());
        }
        byte[] ber = encode(new ViaBer(OerRows.octets(0x30, 0x00)), coder(false, true));
        if (!Arrays.equals(ber, OerRows.octets(0x02, 0x30, 0x00))) OerRows.fail("ViaBer octets: " + OerRows.hex(ber));

        // An open type component keeps its octets; a contained INTEGER component.
        Carrier carrier = new Carrier();
        carrier.id = new com.vyr.asn1.UNSIGNED(1);
        carrier.body = new OpenType(OerRows.octets(0x05, 0x01));
        carrier.w = new Carrier.W(new TypeForValue5(7));
        byte[] expected = OerRows.octets(0x01, 0x02, 0x05, 0x01, 0x01, 0x07);
        for (boolean canonical : new boolean[] {false, true}) {
            byte[] got = encode(carrier, coder(canonical, true));
            if (!Arrays.equals(got, expected)) OerRows.fail("Carrier: encoded " + OerRows.hex(got));
            Carrier decoded = (Carrier) OerRows.invokeDecode(new Carrier(), coder(canonical, true), new InputBitStream(expected));
            if (!Arrays.equals(decoded.body.getEncodedValue(), OerRows.octets(0x05, 0x01))) OerRows.fail("Carrier body");
            if (decoded.body.getDecodedValue() != null) OerRows.fail("Carrier body decoded without a governing type");
            if (!(decoded.w.getDecodedValue() instanceof TypeForValue5) || ((TypeForValue5) decoded.w.getDecodedValue()).longValue() != 7)
                OerRows.fail("Carrier w: " + decoded.w.getDecodedValue());
        }
        OerRows.decodeFails("Carrier with an open type beyond the input", new Carrier(), false, OerRows.octets(0x01, 0x05, 0x05, 0x01));

        // ANY DEFINED BY: a length and the stored octets, as an open type.
        Tagged tagged = new Tagged();
        tagged.t = new com.vyr.asn1.UNSIGNED(1);
        tagged.v = new OpenType(OerRows.octets(0x05, 0x00));
        for (boolean canonical : new boolean[] {false, true}) {
            byte[] got = encode(tagged, coder(canonical, true));
            if (!Arrays.equals(got, OerRows.octets(0x01, 0x02, 0x05, 0x00))) OerRows.fail("Tagged: encoded " + OerRows.hex(got));
            Tagged decoded = (Tagged) OerRows.invokeDecode(new Tagged(), coder(canonical, true), new InputBitStream(got));
            if (!Arrays.equals(decoded.v.getEncodedValue(), OerRows.octets(0x05, 0x00))) OerRows.fail("Tagged: decoded v");
        }
        OerRows.mutations(Tagged::new, OerRows.octets(0x01, 0x02, 0x05, 0x00));

        OerRows.finish("OerContentsTest");
    }
}
