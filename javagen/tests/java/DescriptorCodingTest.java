// Runs the project coders of BER and DER over classes that jalvern wrote without -toed
// (testdata/java/ber-descriptors.asn as demo.bd.berdescriptors, and the personnel record of
// the X.690 annex, testdata/values/ber_personnel.asn, as demo.pr.berpersonnel, and with
// -relaySafe testdata/java/ber-descriptors-relay.asn as demo.rl.berrelay; the first one
// again with -per alone as demo.pp.berdescriptors): having no
// coder methods, the values are coded from their type descriptors. Each value encodes to the
// octets worked out from X.690 (definite lengths; DER leaving out DEFAULT values, sorting SET
// components by tag and SET OF elements as octet strings), decodes back to an equal value,
// also from indefinite lengths and constructed strings, and faulty input gives
// DecodeFailedException and nothing else. Prints "DescriptorCodingTest: passed" or the
// failures and exits 1.
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.BMPString;
import com.vyr.asn1.Coder;
import com.vyr.asn1.DecodeFailedException;
import com.vyr.asn1.EncodeFailedException;
import com.vyr.asn1.EncodeNotSupportedException;
import com.vyr.asn1.GeneralizedTime;
import com.vyr.asn1.IA5String;
import com.vyr.asn1.NumericString;
import com.vyr.asn1.OctetString;
import com.vyr.asn1.OpenType;
import com.vyr.asn1.PrintableString;
import com.vyr.asn1.UTCTime;
import com.vyr.asn1.UTF8String;
import com.vyr.asn1.UniversalString;
import com.vyr.asn1.VisibleString;
import com.vyr.coders.CoderException;
import com.vyr.util.ExceptionDescriptor;
import demo.bd.berdescriptors.*;
import demo.pr.berpersonnel.ChildInformation;
import demo.pr.berpersonnel.EmployeeNumber;
import demo.pr.berpersonnel.Name;
import demo.pr.berpersonnel.PersonnelRecord;
import demo.rl.berrelay.Bundle;
import demo.rl.berrelay.Either;
import demo.rl.berrelay.Tone;
import demo.rl.berrelay.Versioned;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.math.BigInteger;

public class DescriptorCodingTest {
    static int failures = 0;
    static final Coder BER = demo.bd.Bd.getBERCoder();
    static final Coder DER = demo.bd.Bd.getDERCoder();

    static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder();
        for (byte b : bytes) {
            if (text.length() > 0) text.append(' ');
            text.append(String.format("%02X", b & 0xFF));
        }
        return text.toString();
    }

    static byte[] octets(String hex) {
        String[] parts = hex.trim().split("\\s+");
        byte[] bytes = new byte[parts.length];
        for (int i = 0; i < parts.length; ++i)
            bytes[i] = (byte) Integer.parseInt(parts[i], 16);
        return bytes;
    }

    static void fail(String what) {
        ++failures;
        System.out.println("FAILED: " + what);
    }

    static String encode(Coder coder, AbstractData value) throws Exception {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        coder.encode(value, out);
        return hex(out.toByteArray());
    }

    static AbstractData decode(Coder coder, String input, AbstractData prototype) throws Exception {
        return coder.decode(new ByteArrayInputStream(octets(input)), prototype);
    }

    // The value encodes under the coder to the octets, and they decode to an equal value.
    static void encodes(String what, Coder coder, AbstractData value, String expected) {
        try {
            String got = encode(coder, value);
            if (!got.equals(expected)) {
                fail(what + " (" + coder.getRuleName() + "): " + got + "\n  instead of " + expected);
                return;
            }
            AbstractData back = decode(coder, expected, value);
            if (back == value && !(value instanceof com.vyr.asn1.Enumerated))
                fail(what + ": the decoder handed back the prototype itself");
            if (!back.equalTo(value)) fail(what + " (" + coder.getRuleName() + "): decoded to " + back);
        } catch (Exception e) {
            fail(what + " (" + coder.getRuleName() + "): " + e);
        }
    }

    // The same octets under BER and DER.
    static void encodesBoth(String what, AbstractData value, String expected) {
        encodes(what, BER, value, expected);
        encodes(what, DER, value, expected);
    }

    // The octets decode to a value equal to the expected one.
    static AbstractData decodes(String what, String input, AbstractData prototype, AbstractData expected) {
        try {
            AbstractData value = decode(BER, input, prototype);
            if (expected != null && !value.equalTo(expected)) fail(what + ": decoded to " + value + " instead of " + expected);
            return value;
        } catch (Exception e) {
            fail(what + ": " + e);
            return null;
        }
    }

    // The octets are refused with DecodeFailedException, whose cause carries the descriptor
    // when one is named.
    static void refused(String what, String input, AbstractData prototype, ExceptionDescriptor expected) {
        refusedBy(BER, what, input, prototype, expected);
    }

    // As refused, by the given project coder.
    static void refusedBy(Coder coder, String what, String input, AbstractData prototype, ExceptionDescriptor expected) {
        try {
            AbstractData value = decode(coder, input, prototype);
            fail(what + ": decoded to " + value);
        } catch (DecodeFailedException e) {
            if (expected != null && !(e.getCause() instanceof CoderException
                                      && ((CoderException) e.getCause()).getDescriptor() == expected))
                fail(what + ": " + e.getMessage() + " instead of " + expected);
        } catch (Exception e) {
            fail(what + ": " + e);
        }
    }

    static void same(String what, Object got, Object expected) {
        if (got == null ? expected != null : !got.equals(expected)) fail(what + ": " + got + " instead of " + expected);
    }

    static String chars(String s) {
        StringBuilder out = new StringBuilder();
        for (char c : s.toCharArray())
            out.append(String.format(" %02X", (int) c));
        return out.toString();
    }

    public static void main(String[] args) throws Exception {
        tagging();
        simpleKinds();
        structures();
        containing();
        extensibility();
        relaying();
        nesting();
        personnel();
        damagedStructures();
        otherRules();
        printing();
        if (failures == 0)
            System.out.println("DescriptorCodingTest: passed");
        else
            System.exit(1);
    }

    // X.690 8.14.3: "Jones" under the five types of the example, and high tag numbers (8.1.2.4).
    static void tagging() {
        String jones = chars("Jones");
        encodesBoth("Type1", new Type1("Jones"), "1A 05" + jones);
        encodesBoth("Type2", new Type2("Jones"), "43 05" + jones);
        encodesBoth("Type3", new Type3("Jones"), "A2 07 43 05" + jones);
        encodesBoth("Type4", new Type4("Jones"), "67 07 43 05" + jones);
        encodesBoth("Type5", new Type5("Jones"), "82 05" + jones);
        decodes("Type3 with an indefinite explicit tag", "A2 80 43 05" + jones + " 00 00", new Type3(), new Type3("Jones"));
        decodes("Type2 as a constructed string", "63 80 04 02 4A 6F 04 03 6E 65 73 00 00", new Type2(), new Type2("Jones"));
        encodesBoth("Tag31 [31]", new Tag31("hi"), "BF 1F 04 16 02 68 69");
        encodesBoth("Tag200 [PRIVATE 200] IMPLICIT NULL", new Tag200(), "DF 81 48 00");
        refused("Type2 under the tag of Type1", "1A 05" + jones, new Type2(), ExceptionDescriptor._pdu_mismatch);
        refused("Type3 whose explicit tag is primitive", "82 07 43 05" + jones, new Type3(), ExceptionDescriptor._inval_enc);
        refused("Type3 with octets after its inner value", "A2 08 43 05" + jones + " 00", new Type3(), null);
    }

    static void simpleKinds() throws Exception {
        // INTEGER (8.3): two's complement in the fewest octets.
        Object[][] integers = {{0L, "02 01 00"}, {127L, "02 01 7F"}, {128L, "02 02 00 80"}, {-128L, "02 01 80"},
            {-129L, "02 02 FF 7F"}, {256L, "02 02 01 00"}, {Long.MIN_VALUE, "02 08 80 00 00 00 00 00 00 00"}};
        for (Object[] row : integers)
            encodesBoth("INTEGER " + row[0], new Num((Long) row[0]), (String) row[1]);
        encodesBoth("huge INTEGER 2^64", new Huge(BigInteger.ONE.shiftLeft(64)), "02 09 01 00 00 00 00 00 00 00 00");
        encodesBoth("huge INTEGER -2^64", new Huge(BigInteger.ONE.shiftLeft(64).negate()), "02 09 FF 00 00 00 00 00 00 00 00");
        refused("INTEGER without contents", "02 00", new Num(), null);
        refused("INTEGER in constructed form", "22 03 02 01 05", new Num(), ExceptionDescriptor._expec_prim_fnd_constr);
        refused("INTEGER of nine octets in a 64-bit class", "02 09 01 00 00 00 00 00 00 00 00", new Num(), null);
        // A first octet that only repeats the sign (the first 9 bits all 0 or all 1) is refused
        // under BER and DER alike (8.3.2), for INTEGER and ENUMERATED (8.4).
        Object[][] needless = {{"INTEGER 2 in two octets", "02 02 00 02", new Num()},
            {"INTEGER -1 in two octets", "02 02 FF FF", new Num()},
            {"huge INTEGER 2^64 with a needless 00", "02 0A 00 01 00 00 00 00 00 00 00 00", new Huge()},
            {"ENUMERATED blue (5) in two octets", "0A 02 00 05", Color.red}};
        for (Object[] row : needless)
            for (Coder coder : new Coder[] {BER, DER})
                refusedBy(coder, row[0] + " (" + coder.getRuleName() + ")", (String) row[1], (AbstractData) row[2],
                          ExceptionDescriptor._inval_enc);

        // ENUMERATED (8.4): the number; an unknown one is the unknown enumerator of an
        // extensible type and refused by another.
        encodesBoth("ENUMERATED red", Color.red, "0A 01 00");
        encodesBoth("ENUMERATED blue (an addition, 5)", Color.blue, "0A 01 05");
        AbstractData unknown = decodes("ENUMERATED 7 of an extensible type", "0A 01 07", Color.red, null);
        if (unknown != null) same("ENUMERATED 7 is unknown", ((Color) unknown).isUnknownEnumerator(), true);
        refused("ENUMERATED 2 of a type with two enumerators", "0A 01 02", Shade.dark, ExceptionDescriptor._not_enumerated);

        // REAL (8.5): 0.5 is base 2, exponent -1, mantissa 1; 0 has no contents; the
        // special values take one octet; decimal NR1 "3" reads as 3.
        encodesBoth("REAL 0.5", new Ratio(0.5), "09 03 80 FF 01");
        encodesBoth("REAL 1", new Ratio(1.0), "09 03 80 00 01");
        encodesBoth("REAL 0", new Ratio(0.0), "09 00");
        encodesBoth("REAL MINUS-INFINITY", new Ratio(Double.NEGATIVE_INFINITY), "09 01 41");
        AbstractData three = decodes("REAL NR1 3", "09 02 01 33", new Ratio(), null);
        if (three != null) same("REAL NR1 3", ((Ratio) three).doubleValue(), 3.0);
        refused("REAL with the reserved base bits", "09 03 B0 00 01", new Ratio(), null);

        // BIT STRING (8.6): DER leaves out the trailing zero bits of a type with named bits
        // (11.2.2): {b, c} held in eight bits is '01000100'B under BER, '010001'B under DER.
        encodes("Flags {b, c}", BER, new Flags(new byte[] {0x44}, 8), "03 02 00 44");
        try {
            same("Flags {b, c} (DER)", encode(DER, new Flags(new byte[] {0x44}, 8)), "03 02 02 44");
        } catch (Exception e) {
            fail("Flags {b, c} (DER): " + e);
        }
        // Decoded, such a value gets its zero bits back up to the lower bound of its size:
        // '01'B under SIZE (4..8) is '0100'B, a longer one stays itself, and without a size
        // constraint '010001'B stays itself.
        try {
            same("SizedFlags {b} (DER)", encode(DER, new SizedFlags(new byte[] {0x40}, 8)), "03 02 06 40");
        } catch (Exception e) {
            fail("SizedFlags {b} (DER): " + e);
        }
        decodes("SizedFlags '01'B", "03 02 06 40", new SizedFlags(), new SizedFlags(new byte[] {0x40}, 4));
        decodes("SizedFlags '011001'B", "03 02 02 64", new SizedFlags(), new SizedFlags(new byte[] {0x64}, 6));
        decodes("Flags '010001'B", "03 02 02 44", new Flags(), new Flags(new byte[] {0x44}, 6));
        encodesBoth("Bits '1011'B", new Bits(new byte[] {(byte) 0xB0}, 4), "03 02 04 B0");
        decodes("Bits, constructed", "23 80 03 02 00 A0 03 02 04 B0 00 00", new Bits(),
                new Bits(new byte[] {(byte) 0xA0, (byte) 0xB0}, 12));
        refused("Bits with eight unused bits", "03 02 08 00", new Bits(), null);
        refused("Bits whose first segment has unused bits", "23 08 03 02 04 A0 03 02 00 B0", new Bits(),
                ExceptionDescriptor._bit_str_comp);

        // OCTET STRING (8.7), NULL (8.8), OBJECT IDENTIFIER (8.19: 40 * 1 + 2 = 2A, 840 is
        // 86 48, 113549 is 86 F7 0D) and RELATIVE-OID (8.20).
        encodesBoth("OCTET STRING", new Octets(new byte[] {1, 2, 3}), "04 03 01 02 03");
        decodes("OCTET STRING, constructed and indefinite", "24 80 04 01 01 04 02 02 03 00 00", new Octets(),
                new Octets(new byte[] {1, 2, 3}));
        encodesBoth("NULL", new Nothing(), "05 00");
        refused("NULL with contents", "05 01 00", new Nothing(), null);
        encodesBoth("OBJECT IDENTIFIER", new Oid("1.2.840.113549"), "06 06 2A 86 48 86 F7 0D");
        encodesBoth("RELATIVE-OID", new Rel("840.113549"), "0D 05 86 48 86 F7 0D");
        refused("OBJECT IDENTIFIER cut inside a subidentifier", "06 02 2A 86", new Oid(), null);
        refused("OBJECT IDENTIFIER whose subidentifier starts with 80", "06 03 2A 80 01", new Oid(), null);

        // The character strings (8.23): UTF-8 (e-acute C3 A9, the euro sign E2 82 AC), two
        // octets per BMPString character, four per UniversalString character.
        Texts texts = new Texts(new UTF8String("a\u00e9\u20ac"), new BMPString("A\u00e9"), new UniversalString("A"),
                                new NumericString("1 2"), new PrintableString("Hi"));
        encodesBoth("Texts", texts, "30 1D 0C 06 61 C3 A9 E2 82 AC 1E 04 00 41 00 E9 1C 04 00 00 00 41 12 03 31 20 32"
                                        + " 13 02 48 69");
        refused("UTF8String whose octets are no UTF-8",
                "30 1B 0C 02 C3 28 1E 04 00 41 00 E9 1C 04 00 00 00 41 12 03 31 20 32 13 02 48 69", new Texts(), null);
        refused("NumericString holding a letter",
                "30 1D 0C 06 61 C3 A9 E2 82 AC 1E 04 00 41 00 E9 1C 04 00 00 00 41 12 03 31 41 32 13 02 48 69",
                new Texts(), null);

        // UTCTime and GeneralizedTime (8.25, 8.26): DER gives the UTCTime its seconds (11.8).
        Times times = new Times(new UTCTime("9912312359Z"), new GeneralizedTime("20240101120000Z"));
        String utc = chars("9912312359Z");
        String gen = chars("20240101120000Z");
        try {
            same("Times (BER)", encode(BER, times), "30 1E 17 0B" + utc + " 18 0F" + gen);
            same("Times (DER)", encode(DER, times), "30 20 17 0D" + chars("991231235900Z") + " 18 0F" + gen);
        } catch (Exception e) {
            fail("Times: " + e);
        }
        decodes("Times", "30 1E 17 0B" + utc + " 18 0F" + gen, new Times(), times);
        // With differences from UTC, DER writes both in UTC ending in Z (11.7, 11.8): 1999-12-31
        // 23:59 at -01:30 is 2000-01-01 01:29:00, 1999-12-31 23:30:00.50 at -01:00 is
        // 2000-01-01 00:30:00.5 (the trailing zero left out); BER writes the texts as held.
        Times zoned = new Times(new UTCTime("9912312359-0130"), new GeneralizedTime("19991231233000.50-0100"));
        try {
            same("Times with zones (BER)", encode(BER, zoned),
                    "30 29 17 0F" + chars("9912312359-0130") + " 18 16" + chars("19991231233000.50-0100"));
            same("Times with zones (DER)", encode(DER, zoned),
                    "30 22 17 0D" + chars("000101012900Z") + " 18 11" + chars("20000101003000.5Z"));
        } catch (Exception e) {
            fail("Times with zones: " + e);
        }
    }

    static void structures() throws Exception {
        // X.690 8.9.3: SEQUENCE {name "Smith", ok TRUE}.
        encodesBoth("Smith", new Smith(new IA5String("Smith"), true), "30 0A 16 05 53 6D 69 74 68 01 01 FF");
        decodes("Smith, indefinite", "30 80 16 05 53 6D 69 74 68 01 01 FF 00 00", new Smith(),
                new Smith(new IA5String("Smith"), true));

        // DEFAULT (11.5): BER keeps b = TRUE when it is set, DER leaves it out.
        Opt full = new Opt(5, true, new IA5String("x"));
        encodes("Opt with b TRUE", BER, full, "6A 09 80 01 05 81 01 FF 82 01 78");
        try {
            same("Opt with b TRUE (DER)", encode(DER, full), "6A 06 80 01 05 82 01 78");
        } catch (Exception e) {
            fail("Opt (DER): " + e);
        }
        Opt other = new Opt(5, false, null);
        encodesBoth("Opt with b FALSE and no c", other, "6A 06 80 01 05 81 01 00");
        AbstractData bare = decodes("Opt without b", "6A 80 80 01 05 A2 80 04 01 78 00 00 00 00", new Opt(), null);
        if (bare != null) {
            same("Opt without b: b", ((Opt) bare).hasB(), false);
            same("Opt without b: the default", ((Opt) bare).getB(), true);
            same("Opt without b: c", ((Opt) bare).getC().stringValue(), "x");
        }
        refused("Opt without its mandatory a", "6A 03 82 01 78", new Opt(), ExceptionDescriptor._field_omit);
        refused("Opt whose length ends inside a component", "6A 04 80 01 05 82 01 78", new Opt(),
                ExceptionDescriptor._inconsis_len);
        refused("Opt with an end-of-contents in a definite length", "6A 05 80 01 05 00 00", new Opt(),
                ExceptionDescriptor._non_std_eoc);
        refused("Opt with a component it does not have", "6A 06 80 01 05 83 01 78", new Opt(),
                ExceptionDescriptor._unknown_field);
        refused("Opt whose indefinite length has no end", "6A 80 80 01 05", new Opt(), null);

        // SET (8.11, 10.3): DER sorts by tag, [APPLICATION 31] (5F 1F) before [0] before [2];
        // any order decodes, a repeated or a missing component does not.
        Unordered set = new Unordered(new com.vyr.asn1.Null(), false, 1);
        encodesBoth("Unordered", set, "6C 09 5F 1F 00 80 01 00 82 01 01");
        decodes("Unordered in the order of its definition", "6C 09 82 01 01 80 01 00 5F 1F 00", new Unordered(), set);
        refused("Unordered repeating a component", "6C 0C 5F 1F 00 80 01 00 80 01 00 82 01 01", new Unordered(),
                ExceptionDescriptor._field_repeat);
        refused("Unordered missing a component", "6C 06 5F 1F 00 82 01 01", new Unordered(), ExceptionDescriptor._field_omit);
        // An untagged CHOICE in a DER SET sorts by the alternative it holds: t [9] after
        // flag [5], n [0] before it.
        Picks withT = new Picks(Pick.createPickWithT(new IA5String("x")), true);
        Picks withN = new Picks(Pick.createPickWithN(1), true);
        try {
            same("Picks with t (DER)", encode(DER, withT), "31 06 85 01 FF 89 01 78");
            same("Picks with n (DER)", encode(DER, withN), "31 06 80 01 01 85 01 FF");
        } catch (Exception e) {
            fail("Picks (DER): " + e);
        }
        decodes("Picks with t first", "31 06 89 01 78 85 01 FF", new Picks(), withT);

        // CHOICE: untagged, its alternative's own encoding; tagged, always explicit.
        encodesBoth("Pick n", Pick.createPickWithN(5), "80 01 05");
        Wrapped wrapped = new Wrapped();
        wrapped.setT(new IA5String("x"));
        encodesBoth("Wrapped t", wrapped, "A3 03 89 01 78");
        refused("Wrapped with a tag no alternative has", "A3 03 81 01 05", new Wrapped(), ExceptionDescriptor._unknown_field);
        refused("Pick from a SEQUENCE", "30 00", new Pick(), null);
        try {
            encode(BER, new Pick());
            fail("a CHOICE without alternative was encoded");
        } catch (EncodeFailedException e) {
            // expected
        }

        // SET OF: DER sorts the encodings as octet strings (11.6): 04 01 01, 04 02 00 FF, 04 02 01 02.
        Bag bag = new Bag(new OctetString[] {new OctetString(new byte[] {1, 2}), new OctetString(new byte[] {1}),
                                            new OctetString(new byte[] {0, (byte) 0xFF})});
        encodes("Bag", BER, bag, "31 0B 04 02 01 02 04 01 01 04 02 00 FF");
        encodes("Bag", DER, bag, "31 0B 04 01 01 04 02 00 FF 04 02 01 02");
        Names names = new Names(new IA5String[] {new IA5String("a"), new IA5String("bc")});
        encodesBoth("Names", names, "30 07 16 01 61 16 02 62 63");
        decodes("Names, indefinite", "30 80 16 01 61 16 02 62 63 00 00", new Names(), names);
        encodesBoth("Names, empty", new Names(new IA5String[0]), "30 00");
        refused("Names holding an INTEGER", "30 03 02 01 05", new Names(), null);

        // An open type keeps the octets of the value it holds.
        encodesBoth("Carrier", new Carrier(1, new OpenType(octets("02 01 05"))), "30 06 02 01 01 02 01 05");
        AbstractData carrier = decodes("Carrier with an indefinite body", "30 80 02 01 01 30 80 05 00 00 00 00 00",
                                       new Carrier(), null);
        if (carrier != null) same("Carrier body", hex(((Carrier) carrier).getBody().getEncodedValue()), "30 80 05 00 00 00");
        // ANY has no descriptor of its own: its tag comes from the tag decoders of the SET,
        // CHOICE or run of OPTIONAL SEQUENCE components it stands in, always explicit.
        OpenType five = new OpenType(octets("02 01 05"));
        encodesBoth("Holder", new Holder(five, 7), "31 0A A0 03 02 01 05 A1 03 02 01 07");
        encodesBoth("Slot a", Slot.createSlotWithA(five), "A0 03 02 01 05");
        Tail tail = new Tail(new com.vyr.asn1.INTEGER(1));
        tail.setA(new OpenType(octets("05 00")));
        encodesBoth("Tail with a", tail, "30 07 02 01 01 A0 02 05 00");
        AbstractData holder = decodes("Holder", "31 0A A1 03 02 01 07 A0 03 02 01 05", new Holder(), null);
        if (holder != null) same("Holder a", hex(((Holder) holder).getA().getEncodedValue()), "02 01 05");
        try {
            encode(BER, new Carrier(1, new OpenType(octets("02 01"))));
            fail("an open type holding a cut encoding was encoded");
        } catch (EncodeFailedException e) {
            // expected
        }
    }

    // CONTAINING: the contents of the OCTET STRING are the encoding of the value (04 03 02 01
    // 05), those of the BIT STRING the same after an initial octet of no unused bits; the
    // decoder hands back the contained value too.
    static void containing() {
        Wrapper wrapper = new Wrapper(new Wrapper.W(new Num(5)), new Wrapper.B(new Num(5)));
        encodesBoth("Wrapper", wrapper, "30 0B 04 03 02 01 05 03 04 00 02 01 05");
        AbstractData back = decodes("Wrapper", "30 0B 04 03 02 01 05 03 04 00 02 01 05", new Wrapper(), null);
        if (back != null) {
            same("Wrapper w", ((Wrapper) back).getW().getContainedValue(), new Num(5));
            same("Wrapper w octets", hex(((Wrapper) back).getW().byteArrayValue()), "02 01 05");
            same("Wrapper b", ((Wrapper) back).getB().getContainedValue(), new Num(5));
        }
        refused("Wrapper whose OCTET STRING holds no INTEGER", "30 0B 04 03 01 01 05 03 04 00 02 01 05", new Wrapper(), null);
        refused("Wrapper whose OCTET STRING holds more than its value", "30 0C 04 04 02 01 05 00 03 04 00 02 01 05",
                new Wrapper(), ExceptionDescriptor._inconsis_len);
        refused("Wrapper whose BIT STRING has unused bits", "30 0B 04 03 02 01 05 03 04 01 02 01 04", new Wrapper(),
                ExceptionDescriptor._inval_enc);
    }

    static void extensibility() {
        // Extension additions: an unknown one at the end of an extensible SEQUENCE is skipped.
        encodesBoth("Grow", new Grow(1, true), "30 06 02 01 01 01 01 FF");
        decodes("Grow with an unknown addition", "30 09 02 01 01 01 01 FF 04 01 00", new Grow(), new Grow(1, true));
        decodes("Grow without its addition", "30 03 02 01 01", new Grow(), new Grow(new com.vyr.asn1.INTEGER(1)));
        // A CHOICE: an unknown alternative of an extensible type is an unknown extension.
        encodesBoth("Loose b", Loose.createLooseWithB(7), "02 01 07");
        AbstractData loose = decodes("Loose with an unknown alternative", "04 01 00", new Loose(), null);
        if (loose != null) same("Loose unknown", ((Loose) loose).hasUnknownExtension(), true);
        refused("Pick with an unknown alternative", "81 01 00", new Pick(), ExceptionDescriptor._unknown_field);
    }

    // Relay-safe classes keep the unknown extensions they read, and the BER coder writes them
    // again: after the components of a SEQUENCE and a BER SET, as the chosen alternative of a
    // CHOICE. Another rule cannot relay what BER read.
    static void relaying() {
        Coder ber = demo.rl.Rl.getBERCoder();
        Coder der = demo.rl.Rl.getDERCoder();
        Object[][] rows = {
            {"Versioned", "30 0B 02 01 01 80 01 FF 04 01 00 05 00", new Versioned(), "30 0B 02 01 01 80 01 FF 04 01 00 05 00"},
            {"Bundle", "31 09 82 01 00 83 01 FF 81 01 07", new Bundle(), "31 09 81 01 07 83 01 FF 82 01 00"},
            {"Either", "82 01 00", new Either(), "82 01 00"},
        };
        // An unknown enumerator keeps its number, which any rule writes again.
        try {
            Tone tone = (Tone) ber.decode(new ByteArrayInputStream(octets("0A 01 09")), Tone.low);
            same("Tone 9 is unknown", tone.isUnknownEnumerator(), true);
            same("Tone 9 keeps its number", tone.longValue(), 9L);
            same("Tone 9 again (BER)", encode(ber, tone), "0A 01 09");
            same("Tone 9 again (DER)", encode(der, tone), "0A 01 09");
        } catch (Exception e) {
            fail("Tone 9: " + e);
        }
        for (Object[] row : rows) {
            String what = (String) row[0];
            try {
                AbstractData value = ber.decode(new ByteArrayInputStream(octets((String) row[1])), (AbstractData) row[2]);
                same(what + " relayed", encode(ber, value), row[3]);
                try {
                    encode(der, value);
                    fail(what + ": DER relayed extensions read by BER");
                } catch (EncodeFailedException e) {
                    if (!(e.getCause() instanceof CoderException)
                        || ((CoderException) e.getCause()).getDescriptor() != ExceptionDescriptor._relay_error)
                        fail(what + " under DER: " + e.getMessage());
                }
            } catch (Exception e) {
                fail(what + ": " + e);
            }
        }
        try {
            Versioned versioned = (Versioned) ber.decode(new ByteArrayInputStream(octets("30 0B 02 01 01 80 01 FF 04 01 00 05 00")),
                                                         new Versioned());
            same("Versioned keeps two extensions", versioned.numberOfUnknownExtensions(), 2);
            same("Versioned b", versioned.getB(), true);
            Either either = (Either) ber.decode(new ByteArrayInputStream(octets("82 01 00")), new Either());
            same("Either holds an unknown extension", either.hasUnknownExtension(), true);
        } catch (Exception e) {
            fail("relay-safe values: " + e);
        }
    }

    // Values nest at most 100 levels deep; deeper ones are refused, not a stack overflow.
    static void nesting() {
        Node node = null;
        for (int i = 9; i >= 0; --i)
            node = new Node(i, node);
        Chain chain = new Chain(node);
        try {
            String got = encode(BER, chain);
            AbstractData back = decode(BER, got, new Chain());
            if (!back.equalTo(chain)) fail("Chain of ten decoded to " + back);
            String ten = "02 01 09";
            for (int i = 8; i >= 0; --i)
                ten = String.format("02 01 %02X 30 %02X ", i, octets(ten).length) + ten;
            same("Chain of ten (BER)", got, String.format("30 %02X 30 %02X ", octets(ten).length + 2, octets(ten).length) + ten);
        } catch (Exception e) {
            fail("Chain of ten: " + e);
        }
        Node deep = null;
        for (int i = 0; i < 150; ++i)
            deep = new Node(i, deep);
        try {
            encode(BER, new Chain(deep));
            fail("a value nested 150 levels deep was encoded");
        } catch (EncodeFailedException e) {
            // expected
        } catch (Exception e) {
            fail("a value nested 150 levels deep: " + e);
        }
        StringBuilder input = new StringBuilder("30 80");
        for (int i = 0; i < 1000; ++i)
            input.append(" 30 80 02 01 00");
        refused("a value nested 1000 levels deep", input.toString(), new Chain(), null);
    }

    static VisibleString v(String s) {
        return new VisibleString(s);
    }

    static Name n(String given, String initial, String family) {
        return new Name(v(given), v(initial), v(family));
    }

    static String vis(String s) {
        return String.format("1A %02X", s.length()) + chars(s);
    }

    static String name(String given, String initial, String family) {
        String contents = vis(given) + " " + vis(initial) + " " + vis(family);
        return String.format("61 %02X ", octets(contents).length) + contents;
    }

    // The personnel record of the X.690 annex: the descriptor lists the SET components in the
    // canonical order of their tags, so BER writes them in the order DER requires ([APPLICATION
    // 1] and [APPLICATION 2] before [0] to [3]); the annex's own order decodes too, as do
    // indefinite lengths; every cut of the encoding gives DecodeFailedException, and so
    // does every change of its identifier and length octets; a change elsewhere gives that
    // or a value, never another exception.
    static void personnel() throws Exception {
        Coder ber = demo.pr.Pr.getBERCoder();
        Coder der = demo.pr.Pr.getDERCoder();
        PersonnelRecord record = new PersonnelRecord(n("John", "P", "Smith"), new EmployeeNumber(51), v("Director"),
            new demo.pr.berpersonnel.Date("19710917"), n("Mary", "T", "Smith"), new PersonnelRecord.Children(new ChildInformation[] {
                new ChildInformation(n("Ralph", "T", "Smith"), new demo.pr.berpersonnel.Date("19571111")),
                new ChildInformation(n("Susan", "B", "Jones"), new demo.pr.berpersonnel.Date("19590717"))}));
        String nameJohn = name("John", "P", "Smith");
        String title = "A0 0A " + vis("Director");
        String number = "42 01 33";
        String hired = "A1 0A 43 08" + chars("19710917");
        String spouse = "A2 12 " + name("Mary", "T", "Smith");
        String child1 = "31 1F " + name("Ralph", "T", "Smith") + " A0 0A 43 08" + chars("19571111");
        String child2 = "31 1F " + name("Susan", "B", "Jones") + " A0 0A 43 08" + chars("19590717");
        String children = "A3 42 " + child1 + " " + child2;
        String annex = "60 81 85 " + String.join(" ", nameJohn, title, number, hired, spouse, children);
        String canonical = "60 81 85 " + String.join(" ", nameJohn, number, title, hired, spouse, children);
        encodes("PersonnelRecord", ber, record, canonical);
        encodes("PersonnelRecord", der, record, canonical);
        // children DEFAULT {}: BER keeps the empty list when it is set, DER leaves it out (11.5).
        PersonnelRecord childless = (PersonnelRecord) record.clone();
        childless.setChildren(new PersonnelRecord.Children(new ChildInformation[0]));
        String head = String.join(" ", nameJohn, number, title, hired, spouse);
        try {
            same("PersonnelRecord without children (BER)", encode(ber, childless), "60 43 " + head + " A3 00");
            same("PersonnelRecord without children (DER)", encode(der, childless), "60 41 " + head);
        } catch (Exception e) {
            fail("PersonnelRecord without children: " + e);
        }
        String indefinite = "60 80 61 80 " + vis("John") + " " + vis("P") + " 3A 80 04 02" + chars("Sm") + " 04 03"
            + chars("ith") + " 00 00 00 00 A0 80 " + vis("Director") + " 00 00 " + number + " " + hired + " " + spouse
            + " A3 80 " + child1 + " " + child2 + " 00 00 00 00";
        for (String input : new String[] {annex, indefinite}) {
            try {
                AbstractData back = ber.decode(new ByteArrayInputStream(octets(input)), new PersonnelRecord());
                if (!back.equalTo(record)) fail("PersonnelRecord from " + input + ": " + back);
            } catch (Exception e) {
                fail("PersonnelRecord from " + input + ": " + e);
            }
        }
        // the identifier and the length octets of the record hold its structure
        damaged("PersonnelRecord", ber, annex, new PersonnelRecord(), 3);
        damaged("PersonnelRecord, indefinite", ber, indefinite, new PersonnelRecord(), 2);
    }

    // The encoding decodes; every cut of it is refused with DecodeFailedException, and so is every change
    // of its first `structure` octets; a change of another octet gives that or a value (which
    // encodes again or fails with EncodeFailedException), never another exception.
    static void damaged(String what, Coder coder, String encoding, AbstractData prototype, int structure) {
        byte[] whole = octets(encoding);
        try {
            coder.decode(new ByteArrayInputStream(whole), prototype);
        } catch (Exception e) {
            fail(what + ", intact: " + e);
        }
        for (int cut = 0; cut < whole.length; ++cut) {
            try {
                coder.decode(new ByteArrayInputStream(java.util.Arrays.copyOf(whole, cut)), prototype);
                fail(what + " cut after " + cut + " octets was decoded");
            } catch (DecodeFailedException e) {
                // expected
            } catch (Exception e) {
                fail(what + " cut after " + cut + " octets: " + e);
            }
        }
        for (int at = 0; at < whole.length; ++at)
            for (int change : new int[] {0x01, 0x20, 0x80, 0xFF}) {
                byte[] changed = whole.clone();
                changed[at] ^= (byte) change;
                AbstractData value = null;
                try {
                    value = coder.decode(new ByteArrayInputStream(changed), prototype);
                    if (at < structure) fail(what + " with octet " + at + " changed by " + change + " was decoded");
                } catch (DecodeFailedException e) {
                    // expected
                } catch (Exception e) {
                    fail(what + " with octet " + at + " changed by " + change + ": " + e);
                }
                if (value == null) continue;
                try {
                    encode(coder, value);
                } catch (EncodeFailedException e) {
                    // a decoded value that cannot be encoded (an unknown alternative ...)
                } catch (Exception e) {
                    fail(what + " with octet " + at + " changed by " + change + ", encoded again: " + e);
                }
            }
    }

    // Damaged encodings of the fixture's structured types.
    static void damagedStructures() {
        Object[][] rows = {
            {"Texts", "30 1D 0C 06 61 C3 A9 E2 82 AC 1E 04 00 41 00 E9 1C 04 00 00 00 41 12 03 31 20 32 13 02 48 69",
             new Texts(), 2},
            {"Opt", "6A 80 80 01 05 A2 80 04 01 78 00 00 00 00", new Opt(), 2},
            {"Unordered", "6C 09 5F 1F 00 80 01 00 82 01 01", new Unordered(), 2},
            {"Picks", "31 06 85 01 FF 89 01 78", new Picks(), 2},
            {"Wrapped", "A3 03 89 01 78", new Wrapped(), 2},
            {"Bag", "31 0B 04 01 01 04 02 00 FF 04 02 01 02", new Bag(), 2},
            {"Carrier", "30 80 02 01 01 30 80 05 00 00 00 00 00", new Carrier(), 2},
            {"Grow", "30 09 02 01 01 01 01 FF 04 01 00", new Grow(), 2},
            {"Chain", "30 0A 30 08 02 01 00 30 03 02 01 01", new Chain(), 4},
            {"Wrapper", "30 0B 04 03 02 01 05 03 04 00 02 01 05", new Wrapper(), 2},
        };
        for (Object[] row : rows)
            damaged((String) row[0], BER, (String) row[1], (AbstractData) row[2], (Integer) row[3]);
    }

    // The other rules have no coding from the descriptors: they keep refusing such values, and
    // so do BER and DER the values of a tree written for PER alone (demo.pp).
    static void otherRules() {
        demo.pp.berdescriptors.Smith perOnly = new demo.pp.berdescriptors.Smith(new IA5String("Smith"), true);
        for (Coder coder : new Coder[] {BER, DER}) {
            try {
                encode(coder, perOnly);
                fail(coder.getRuleName() + " encoded a value of a tree written for PER alone");
            } catch (EncodeNotSupportedException e) {
                // expected
            } catch (Exception e) {
                fail(coder.getRuleName() + ", a tree written for PER alone: " + e);
            }
            try {
                decode(coder, "30 0A 16 05 53 6D 69 74 68 01 01 FF", new demo.pp.berdescriptors.Smith());
                fail(coder.getRuleName() + " decoded a value of a tree written for PER alone");
            } catch (com.vyr.asn1.DecodeNotSupportedException e) {
                // expected
            } catch (Exception e) {
                fail(coder.getRuleName() + ", decoding for a tree written for PER alone: " + e);
            }
        }
        Coder[] coders = {com.vyr.asn1.ASN1Project.createPERAlignedCoder(BER.getProject()),
            com.vyr.asn1.ASN1Project.createCERCoder(BER.getProject()),
            com.vyr.asn1.ASN1Project.createOERCoder(BER.getProject()),
            com.vyr.asn1.ASN1Project.createXERCoder(BER.getProject())};
        for (Coder coder : coders) {
            try {
                encode(coder, new Smith(new IA5String("Smith"), true));
                fail(coder.getRuleName() + " encoded a value without its methods");
            } catch (EncodeNotSupportedException e) {
                // expected
            } catch (Exception e) {
                fail(coder.getRuleName() + ": " + e);
            }
        }
    }

    // toString() of the classes prints value notation from the descriptors: SET and SEQUENCE
    // with the names of their present components, CHOICE as "name : value", the lists one
    // element a line, enumerators by name, open types kept as octets in hexadecimal.
    static void printing() {
        Node two = new Node(0, new Node(1, null));
        Object[][] rows = {
            {new Smith(new IA5String("Smith"), true), "{\n    name \"Smith\",\n    ok TRUE\n}"},
            {new Opt(5, false, null), "{\n    a 5,\n    b FALSE\n}"},
            {Pick.createPickWithT(new IA5String("x")), "t : \"x\""},
            {new Names(new IA5String[] {new IA5String("a"), new IA5String("bc")}), "{\n    \"a\",\n    \"bc\"\n}"},
            {new Names(new IA5String[0]), "{}"},
            {Color.blue, "blue"},
            {new Chain(two), "{\n    head {\n        value 0,\n        next {\n            value 1\n        }\n    }\n}"},
            {new Carrier(1, new OpenType(octets("02 01 05"))), "{\n    id 1,\n    body '020105'H\n}"},
        };
        for (Object[] row : rows)
            same("printed " + row[1], row[0].toString().replace(System.lineSeparator(), "\n"), row[1]);
        try {
            AbstractData decoded = decode(BER, "6A 06 80 01 05 82 01 78", new Opt());
            same("a decoded Opt printed", decoded.toString().replace(System.lineSeparator(), "\n"),
                 "{\n    a 5,\n    c \"x\"\n}");
        } catch (Exception e) {
            fail("a decoded Opt: " + e);
        }
    }
}
