// Runs the BER and DER methods that jalvern -toed writes for testdata/java/ber-untagged.asn
// (package demo.ut.beruntagged): members that carry no tag of their own (untagged CHOICEs,
// nested ones, an open type) are selected by the tag of the value they hold. Each value
// encodes to the octets worked out by hand from X.690 and decodes from them, and from other
// BER forms of it, to an equal value; a DER SET with untagged CHOICE components orders them
// by the tag of their chosen alternative (X.690 10.3 and X.680 8.6). Prints
// "UntaggedRoundTrip: passed" or the failures and exits 1.
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.BOOLEAN;
import com.vyr.asn1.IA5String;
import com.vyr.asn1.INTEGER;
import com.vyr.asn1.Null;
import com.vyr.asn1.OctetString;
import com.vyr.asn1.OpenType;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.DecoderInput;
import com.vyr.coders.ber.DecoderInputByteBuffer;
import com.vyr.coders.ber.EncoderOutput;
import com.vyr.coders.der.DerCoder;
import com.vyr.util.ExceptionDescriptor;
import demo.ut.beruntagged.Carrier;
import demo.ut.beruntagged.Deep;
import demo.ut.beruntagged.Inner;
import demo.ut.beruntagged.Mixed;
import demo.ut.beruntagged.Other;
import demo.ut.beruntagged.Pdus;
import demo.ut.beruntagged.Seq;

public class UntaggedRoundTrip extends BerChecks {
    // Encodes under both rules to the same octets (no SET, no DEFAULT: BER and DER agree),
    // decodes them back to an equal value and from each other form given.
    static void roundTrip(String what, AbstractData value, Encoder ber, Encoder der, Decoder decoder, String octets,
                          String... otherForms) {
        encodes(what + " (BER)", ber, octets);
        encodes(what + " (DER)", der, octets);
        AbstractData back = decodes(what, decoder, octets);
        if (back != null) same(what + " decoded", back, value);
        for (String form : otherForms) {
            AbstractData other = decodes(what + " from " + form, decoder, form);
            if (other != null) same(what + " decoded from " + form, other, value);
        }
    }

    public static void main(String[] args) throws Exception {
        // SEQUENCE { pre [0] IMPLICIT INTEGER, c Inner, opt Deep OPTIONAL, post [1] IMPLICIT NULL OPTIONAL }
        // as [APPLICATION 1] (61): c and opt take the universal tags of their alternatives
        // (INTEGER 02, IA5String 16, BOOLEAN 01), opt's q alternative [5] constructed (A5).
        Seq s1 = new Seq(new INTEGER(5), Inner.createInnerWithS(new IA5String("hi")), Deep.createDeepWithB(true), new Null());
        roundTrip("Seq with every component", s1, sink -> s1.encode(new BerCoder(), sink), sink -> s1.encode(new DerCoder(), sink),
                (c, s, t) -> new Seq().decode(c, s, t), "61 0C 80 01 05 16 02 68 69 01 01 FF 81 00",
                // indefinite length, the IA5String constructed of two OCTET STRING segments (8.23.6, 8.7)
                "61 80 80 01 05 36 80 04 01 68 04 01 69 00 00 01 01 FF 81 00 00 00");
        Seq s2 = new Seq(new INTEGER(5), Inner.createInnerWithI(7), Deep.createDeepWith_inner(Inner.createInnerWithI(-1)), null);
        roundTrip("Seq whose optional CHOICE holds a nested untagged CHOICE", s2, sink -> s2.encode(new BerCoder(), sink),
                sink -> s2.encode(new DerCoder(), sink), (c, s, t) -> new Seq().decode(c, s, t),
                "61 09 80 01 05 02 01 07 02 01 FF");
        Seq s3 = new Seq(new INTEGER(0), Inner.createInnerWithI(0), Deep.createDeepWithQ(new Deep.Q(3)), null);
        roundTrip("Seq whose optional CHOICE holds a tagged SEQUENCE", s3, sink -> s3.encode(new BerCoder(), sink),
                sink -> s3.encode(new DerCoder(), sink), (c, s, t) -> new Seq().decode(c, s, t),
                "61 0B 80 01 00 02 01 00 A5 03 02 01 03", "61 80 80 01 00 02 01 00 A5 80 02 01 03 00 00 00 00");
        Seq s4 = new Seq(new INTEGER(1), Inner.createInnerWithI(2), null, new Null());
        roundTrip("Seq without its optional CHOICE", s4, sink -> s4.encode(new BerCoder(), sink),
                sink -> s4.encode(new DerCoder(), sink), (c, s, t) -> new Seq().decode(c, s, t), "61 08 80 01 01 02 01 02 81 00");
        refused("Seq whose mandatory CHOICE is missing", (c, s, t) -> new Seq().decode(c, s, t), "61 05 80 01 05 81 00", null);
        refused("Seq whose mandatory CHOICE holds a tag of no alternative", (c, s, t) -> new Seq().decode(c, s, t),
                "61 06 80 01 05 04 01 00", null);
        refused("Seq that ends before its mandatory CHOICE", (c, s, t) -> new Seq().decode(c, s, t), "61 03 80 01 05", null);

        // An untagged CHOICE as a PDU has no tag check: the tag read selects the alternative.
        // The value decoder of an untagged CHOICE takes the tag read before it, which selects
        // the alternative (a nested untagged CHOICE's alternatives too).
        Deep deep = (Deep) decodes("Deep from IA5String 'x'", (c, s, t) -> new Deep().decodeValue(c, s, t), "16 01 78");
        if (deep != null) same("Deep from IA5String 'x'", deep, Deep.createDeepWith_inner(Inner.createInnerWithS(new IA5String("x"))));
        refused("Deep from an OCTET STRING", (c, s, t) -> new Deep().decodeValue(c, s, t), "04 01 00", null);
        Deep pick = Deep.createDeepWith_inner(Inner.createInnerWithI(300));
        encodes("Deep inner 300 (BER)", sink -> pick.encodeValue(new BerCoder(), sink), "02 02 01 2C");
        encodes("Deep inner 300 (DER)", sink -> pick.encodeValue(new DerCoder(), sink), "02 02 01 2C");

        // SEQUENCE OF Deep as [APPLICATION 6] (66): each element selected by its own tag.
        Pdus list = new Pdus(new Deep[] {Deep.createDeepWithB(true), Deep.createDeepWith_inner(Inner.createInnerWithS(new IA5String("x"))),
            Deep.createDeepWithQ(new Deep.Q(1))});
        roundTrip("Pdus", list, sink -> list.encode(new BerCoder(), sink), sink -> list.encode(new DerCoder(), sink),
                (c, s, t) -> new Pdus().decode(c, s, t), "66 0B 01 01 FF 16 01 78 A5 03 02 01 01",
                "66 80 01 01 FF 16 01 78 A5 03 02 01 01 00 00");

        // SEQUENCE { id INTEGER, body TYPE-IDENTIFIER.&Type, tail [0] IMPLICIT BOOLEAN OPTIONAL }
        // as [APPLICATION 3] (63): the open type keeps the whole encoding of its value as received.
        Carrier carrier = new Carrier(new INTEGER(1), new OpenType(octets("30 03 02 01 05")), new BOOLEAN(false));
        roundTrip("Carrier", carrier, sink -> carrier.encode(new BerCoder(), sink), sink -> carrier.encode(new DerCoder(), sink),
                (c, s, t) -> new Carrier().decode(c, s, t), "63 0B 02 01 01 30 03 02 01 05 80 01 00");
        Carrier indefinite = (Carrier) decodes("Carrier whose open type has an indefinite length",
                (c, s, t) -> new Carrier().decode(c, s, t), "63 80 02 01 01 30 80 02 01 05 00 00 00 00");
        if (indefinite != null) {
            same("the open type's octets as received", hex(indefinite.body.getEncodedValue()), "30 80 02 01 05 00 00");
            same("Carrier.tail absent", indefinite.tail, null);
        }
        refused("Carrier without its open type", (c, s, t) -> new Carrier().decode(c, s, t), "63 03 02 01 01", null);
        refused("Carrier whose open type is an end-of-contents", (c, s, t) -> new Carrier().decode(c, s, t),
                "63 80 02 01 01 00 00", null);

        // SET { a [2] IMPLICIT INTEGER, c Inner, b [APPLICATION 0] IMPLICIT BOOLEAN, d Other OPTIONAL }
        // as [APPLICATION 2] (62); Other is CHOICE { r [PRIVATE 1] IMPLICIT REAL, o OCTET STRING }.
        // DER orders the components by the tags they carry: universal (c, d.o), application
        // (b, 40), context (a, 82), private (d.r, C1); X.690 10.3.
        Object[][] sets = {
            {new Mixed(Inner.createInnerWithI(9), Other.createOtherWithO(new OctetString(new byte[] {(byte) 0xAB})), new BOOLEAN(true), new INTEGER(1)),
             "62 0C 02 01 09 04 01 AB 40 01 FF 82 01 01", "62 0C 82 01 01 02 01 09 40 01 FF 04 01 AB"},
            {new Mixed(Inner.createInnerWithS(new IA5String("A")), Other.createOtherWithO(new OctetString(new byte[] {(byte) 0xAB})), new BOOLEAN(true), new INTEGER(1)),
             "62 0C 04 01 AB 16 01 41 40 01 FF 82 01 01", "62 0C 82 01 01 16 01 41 40 01 FF 04 01 AB"},
            // REAL 0 has no contents octets (8.5.2)
            {new Mixed(Inner.createInnerWithS(new IA5String("A")), Other.createOtherWithR(0.0), new BOOLEAN(true), new INTEGER(1)),
             "62 0B 16 01 41 40 01 FF 82 01 01 C1 00", "62 0B 82 01 01 16 01 41 40 01 FF C1 00"},
            {new Mixed(Inner.createInnerWithS(new IA5String("A")), new BOOLEAN(true), new INTEGER(1)),
             "62 09 16 01 41 40 01 FF 82 01 01", "62 09 82 01 01 16 01 41 40 01 FF"}};
        for (Object[] row : sets) {
            Mixed value = (Mixed) row[0];
            encodes("Mixed (DER) " + row[1], sink -> value.encode(new DerCoder(), sink), (String) row[1]);
            // BER sends a SET's components in the order of their definition.
            encodes("Mixed (BER) " + row[2], sink -> value.encode(new BerCoder(), sink), (String) row[2]);
            for (int i = 1; i <= 2; ++i) {
                Mixed back = (Mixed) decodes("Mixed from " + row[i], (c, s, t) -> new Mixed().decode(c, s, t), (String) row[i]);
                if (back != null) same("Mixed from " + row[i], back, value);
            }
        }
        refused("Mixed repeating its CHOICE component", (c, s, t) -> new Mixed().decode(c, s, t),
                "62 0C 02 01 09 16 01 41 40 01 FF 82 01 01", ExceptionDescriptor._field_repeat);
        refused("Mixed without its CHOICE component", (c, s, t) -> new Mixed().decode(c, s, t), "62 06 40 01 FF 82 01 01",
                ExceptionDescriptor._field_omit);
        Mixed unchosen = new Mixed(new Inner(), new BOOLEAN(true), new INTEGER(1));
        try {
            unchosen.encode(new DerCoder(), new EncoderOutput());
            fail("Mixed whose CHOICE has no alternative chosen: nothing was thrown");
        } catch (EncoderException e) {
            if (e.getDescriptor() != ExceptionDescriptor._bad_choice) fail("Mixed whose CHOICE has no alternative: " + e.getMessage());
        }

        if (failures == 0)
            System.out.println("UntaggedRoundTrip: passed");
        else
            System.exit(1);
    }
}
