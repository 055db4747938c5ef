// Encodes values of the BIT STRING, UTCTime, GeneralizedTime, BigInteger INTEGER, OBJECT
// IDENTIFIER and RELATIVE-OID PDUs of oer-more.asn with their generated methods under basic
// and canonical OER, compares the octets with the ones worked out by hand from X.696
// (clauses 10, 16, 23, 24 and 27) and X.690 8.19 and 8.20 (the contents of the identifiers),
// decodes them back, and every cut and every changed octet of each encoding gives a value or
// a DecoderException; then values the encoders refuse and input the decoders refuse. Prints
// "OerMoreTest: passed" when every check holds.
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.BitString;
import com.vyr.asn1.HugeInteger;
import com.vyr.asn1.ObjectIdentifier;
import com.vyr.asn1.UTCTime;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import demo.oer.oermore.*;

import java.math.BigInteger;
import java.util.Arrays;

public class OerMoreTest {
    // Each value of the table, and every cut and changed octet of its encoding.
    static void row(String label, AbstractData value, java.util.function.Supplier<AbstractData> fresh, byte[] expected) {
        OerRows.row(label, value, fresh, expected);
        OerRows.mutations(fresh, expected);
    }

    static Oid oid(long... arcs) {
        Oid value = new Oid();
        value.setArcs(arcs);
        return value;
    }

    static Rel rel(long... arcs) {
        Rel value = new Rel();
        value.setArcs(arcs);
        return value;
    }

    static void encodesTo(String label, AbstractData value, byte[] expected) {
        try {
            OutputBitStream sink = new OutputBitStream();
            OerRows.invokeEncode(value, OerRows.coder(true), sink);
            if (!Arrays.equals(sink.toByteArray(), expected))
                OerRows.fail(label + ": encoded " + OerRows.hex(sink.toByteArray()) + ", expected " + OerRows.hex(expected));
        } catch (Exception e) {
            OerRows.fail(label + ": " + e);
        }
    }

    public static void main(String[] args) throws Exception {
        // BIT STRING without a fixed size: a length, the count of unused bits, the bits (16.3).
        row("Flags 101", new Flags(OerRows.octets(0xA0), 3), Flags::new, OerRows.octets(0x02, 0x05, 0xA0));
        row("Flags empty", new Flags(new byte[0], 0), Flags::new, OerRows.octets(0x01, 0x00));
        row("Flags 16 bits", new Flags(OerRows.octets(0xFF, 0x00)), Flags::new, OerRows.octets(0x03, 0x00, 0xFF, 0x00));
        // A fixed size: the bits alone (16.2).
        row("Exact AA", new Exact(OerRows.octets(0xAA)), Exact::new, OerRows.octets(0xAA));
        row("Ranged 101", new Ranged(OerRows.octets(0xA0), 3), Ranged::new, OerRows.octets(0x02, 0x05, 0xA0));
        row("Opened empty", new Opened(new byte[0], 0), Opened::new, OerRows.octets(0x01, 0x00));
        row("Lots 9 bits", new Lots(OerRows.octets(0xFF, 0x80), 9), Lots::new, OerRows.octets(0x03, 0x07, 0xFF, 0x80));
        // An extensible SIZE constraint counts as none: the length stays.
        row("Grows 8 bits", new Grows(OerRows.octets(0x0F)), Grows::new, OerRows.octets(0x02, 0x00, 0x0F));
        // Named bits: the trailing zero bits are left out; a size constraint's lower bound
        // keeps them up to it.
        row("Named a c", new Named(OerRows.octets(0x84), 6), Named::new, OerRows.octets(0x02, 0x02, 0x84));
        encodesTo("Named a c given with 8 bits", new Named(OerRows.octets(0x84), 8), OerRows.octets(0x02, 0x02, 0x84));
        row("NamedSized a", new NamedSized(OerRows.octets(0x80), 4), NamedSized::new, OerRows.octets(0x02, 0x04, 0x80));
        encodesTo("NamedSized a given with 1 bit", new NamedSized(OerRows.octets(0x80), 1), OerRows.octets(0x02, 0x04, 0x80));
        OerRows.encodeFails("Exact with 7 bits", new Exact(OerRows.octets(0xAA), 7));
        OerRows.encodeFails("Ranged empty", new Ranged(new byte[0], 0));
        OerRows.encodeFails("Ranged with 9 bits", new Ranged(OerRows.octets(0xFF, 0x80), 9));
        OerRows.decodeFails("Flags with 8 unused bits", new Flags(), false, OerRows.octets(0x02, 0x08, 0xFF));
        OerRows.decodeFails("Flags empty with unused bits", new Flags(), false, OerRows.octets(0x01, 0x03));
        OerRows.decodeFails("Flags without its initial octet", new Flags(), false, OerRows.octets(0x00));
        OerRows.decodeFails("Flags beyond the input", new Flags(), false, OerRows.octets(0x03, 0x00, 0xFF));
        OerRows.decodeFails("Flags with unused bits set (canonical)", new Flags(), true, OerRows.octets(0x02, 0x05, 0xA8));
        try {
            Flags basic = (Flags) OerRows.invokeDecode(new Flags(), OerRows.coder(false), new InputBitStream(OerRows.octets(0x02, 0x05, 0xA8)));
            if (!basic.equals(new Flags(OerRows.octets(0xA0), 3))) OerRows.fail("Flags with unused bits set (basic): " + basic);
        } catch (Exception e) {
            OerRows.fail("Flags with unused bits set (basic): " + e);
        }
        OerRows.decodeFails("Exact cut short", new Exact(), false, OerRows.octets());

        // UTCTime and GeneralizedTime: a length and the characters (27).
        row("Stamp", new Stamp("991231235959Z"), Stamp::new,
            OerRows.octets(0x0D, 0x39, 0x39, 0x31, 0x32, 0x33, 0x31, 0x32, 0x33, 0x35, 0x39, 0x35, 0x39, 0x5A));
        row("When", new When("20201231235959.5Z"), When::new,
            OerRows.octets(0x11, 0x32, 0x30, 0x32, 0x30, 0x31, 0x32, 0x33, 0x31, 0x32, 0x33, 0x35, 0x39, 0x35, 0x39, 0x2E, 0x35, 0x5A));

        // TIME without property settings: a length and its characters (X.696 treats it as a
        // character string).
        row("Moment", new Moment("2023-12-31T23:59:59Z"), Moment::new,
            OerRows.octets(0x14, 0x32, 0x30, 0x32, 0x33, 0x2D, 0x31, 0x32, 0x2D, 0x33, 0x31, 0x54, 0x32, 0x33, 0x3A, 0x35, 0x39, 0x3A,
                0x35, 0x39, 0x5A));

        // INTEGER held as a BigInteger: the fixed widths and the length-prefixed form (10).
        row("Huge 2^32", new Huge(BigInteger.ONE.shiftLeft(32)), Huge::new, OerRows.octets(0, 0, 0, 1, 0, 0, 0, 0));
        row("Huge 0", new Huge(BigInteger.ZERO), Huge::new, OerRows.octets(0, 0, 0, 0, 0, 0, 0, 0));
        row("Big -129", new Big(BigInteger.valueOf(-129)), Big::new, OerRows.octets(0x02, 0xFF, 0x7F));
        row("Big 2^70", new Big(BigInteger.ONE.shiftLeft(70)), Big::new, OerRows.octets(0x09, 0x40, 0, 0, 0, 0, 0, 0, 0, 0));
        row("BigNat 2^64", new BigNat(BigInteger.ONE.shiftLeft(64)), BigNat::new, OerRows.octets(0x09, 0x01, 0, 0, 0, 0, 0, 0, 0, 0));
        row("BigNat 255", new BigNat(BigInteger.valueOf(255)), BigNat::new, OerRows.octets(0x01, 0xFF));
        row("SmallBig -100", new SmallBig(BigInteger.valueOf(-100)), SmallBig::new, OerRows.octets(0x9C));
        OerRows.encodeFails("Huge -1", new Huge(BigInteger.ONE.negate()));
        OerRows.encodeFails("Huge 2^64", new Huge(BigInteger.ONE.shiftLeft(64)));
        OerRows.encodeFails("BigNat -1", new BigNat(BigInteger.ONE.negate()));
        OerRows.encodeFails("SmallBig 200", new SmallBig(BigInteger.valueOf(200)));
        OerRows.decodeFails("Big with a length beyond the input", new Big(), false, OerRows.octets(0x03, 0x01));

        // OBJECT IDENTIFIER and RELATIVE-OID: a length and the contents octets of X.690 (24).
        row("Oid 1.2.840.113549", oid(1, 2, 840, 113549), Oid::new, OerRows.octets(0x06, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D));
        row("Oid 2.999", oid(2, 999), Oid::new, OerRows.octets(0x02, 0x88, 0x37));
        row("Rel 8571.3.2", rel(8571, 3, 2), Rel::new, OerRows.octets(0x04, 0xC2, 0x7B, 0x03, 0x02));
        OerRows.decodeFails("Oid empty", new Oid(), false, OerRows.octets(0x00));
        OerRows.decodeFails("Oid ending inside a subidentifier", new Oid(), false, OerRows.octets(0x01, 0x86));
        OerRows.decodeFails("Oid with a subidentifier starting 0x80", new Oid(), false, OerRows.octets(0x02, 0x80, 0x01));
        OerRows.decodeFails("Rel ending inside a subidentifier", new Rel(), false, OerRows.octets(0x02, 0x03, 0x82));

        // EXTERNAL: the SEQUENCE of X.690 8.18.1, its encoding CHOICE by the tags [0] (an open
        // type), [1] and [2].
        Outside octetAligned = new Outside();
        octetAligned.direct_reference = new ObjectIdentifier();
        octetAligned.direct_reference.setArcs(new long[] {2, 1, 1});
        octetAligned.encoding = Outside.Encoding.createEncodingWithOctet_aligned(new Outside.Encoding.External_octet_aligned(OerRows.octets(0x01, 0x02)));
        row("Outside octet-aligned", octetAligned, Outside::new, OerRows.octets(0x80, 0x02, 0x51, 0x01, 0x81, 0x02, 0x01, 0x02));
        Outside single = new Outside();
        single.indirect_reference = new com.vyr.asn1.INTEGER(3);
        single.data_value_descriptor = new com.vyr.asn1.ObjectDescriptor("ab");
        single.encoding = Outside.Encoding.createEncodingWithSingle_ASN1_type(new com.vyr.asn1.OpenType(OerRows.octets(0x05, 0x00)));
        row("Outside single-ASN1-type", single, Outside::new, OerRows.octets(0x60, 0x01, 0x03, 0x02, 0x61, 0x62, 0x80, 0x02, 0x05, 0x00));
        Outside arbitrary = new Outside();
        arbitrary.encoding = Outside.Encoding.createEncodingWithArbitrary(new Outside.Encoding.External_arbitrary(OerRows.octets(0x80), 1));
        row("Outside arbitrary", arbitrary, Outside::new, OerRows.octets(0x00, 0x82, 0x02, 0x07, 0x80));

        // All of them as components, written through the accessors.
        Mixed mixed = new Mixed();
        mixed.f = new BitString(OerRows.octets(0x80), 1);
        mixed.b = new BitString(OerRows.octets(0x55));
        mixed.t = new UTCTime("000101000000Z");
        ObjectIdentifier o = new ObjectIdentifier();
        o.setArcs(new long[] {2, 999});
        mixed.o = o;
        mixed.h = new HugeInteger(BigInteger.valueOf(7));
        row("Mixed", mixed, Mixed::new,
            OerRows.octets(0x02, 0x07, 0x80, 0x55, 0x0D, 0x30, 0x30, 0x30, 0x31, 0x30, 0x31, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x5A,
                0x02, 0x88, 0x37, 0, 0, 0, 0, 0, 0, 0, 0x07));
        Mixed wrong = mixed.clone();
        wrong.b = new BitString(OerRows.octets(0x55, 0x00), 9);
        OerRows.encodeFails("Mixed with b of 9 bits", wrong);

        OerRows.finish("OerMoreTest");
    }
}
