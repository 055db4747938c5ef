// Runs the BER and DER methods that jalvern -toed writes for testdata/java/ber-encoders.asn
// (package demo.ber.berencoders): each value encodes to the octets worked out by hand from
// X.690 and decodes from them (and from other BER forms of the same value: indefinite
// lengths, constructed strings) to the same value; malformed inputs are refused with the
// descriptor of their fault. Prints "BerRoundTrip: passed" or the failures and exits 1.
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.BOOLEAN;
import com.vyr.asn1.IA5String;
import com.vyr.asn1.INTEGER;
import com.vyr.asn1.Null;
import com.vyr.coders.DecoderException;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.DecoderInput;
import com.vyr.coders.ber.DecoderInputByteBuffer;
import com.vyr.coders.ber.EncoderOutput;
import com.vyr.coders.der.DerCoder;
import com.vyr.util.ExceptionDescriptor;
import demo.ber.berencoders.Bits;
import demo.ber.berencoders.Color;
import demo.ber.berencoders.Flags;
import demo.ber.berencoders.LooseFlags;
import demo.ber.berencoders.Num;
import demo.ber.berencoders.Oid;
import demo.ber.berencoders.Pair;
import demo.ber.berencoders.Rec;
import demo.ber.berencoders.Rel;
import demo.ber.berencoders.SetOrder;
import demo.ber.berencoders.Shape;
import demo.ber.berencoders.SizedFlags;
import demo.ber.berencoders.Tag200;
import demo.ber.berencoders.Tag31;
import demo.ber.berencoders.Text;
import demo.ber.berencoders.Three;
import demo.ber.berencoders.Unsigned;

public class BerRoundTrip extends BerChecks {
    public static void main(String[] args) {
        // INTEGER: two's complement in the fewest octets (X.690 8.3.2).
        Object[][] integers = {{0L, "02 01 00"}, {127L, "02 01 7F"}, {128L, "02 02 00 80"}, {-128L, "02 01 80"},
            {-129L, "02 02 FF 7F"}, {2147483648L, "02 05 00 80 00 00 00"}};
        for (Object[] row : integers) {
            long v = (Long) row[0];
            encodes("INTEGER " + v + " (BER)", s -> new Num(v).encode(new BerCoder(), s), (String) row[1]);
            encodes("INTEGER " + v + " (DER)", s -> new Num(v).encode(new DerCoder(), s), (String) row[1]);
        }
        Num num = (Num) decodes("INTEGER -129", (c, s, t) -> new Num().decode(c, s, t), "02 02 FF 7F");
        if (num != null) same("INTEGER -129 decoded", num.longValue(), -129L);
        refused("INTEGER under the tag of a BOOLEAN", (c, s, t) -> new Num().decode(c, s, t), "01 01 FF",
                ExceptionDescriptor._pdu_mismatch);
        refused("INTEGER in constructed form", (c, s, t) -> new Num().decode(c, s, t), "22 03 02 01 05",
                ExceptionDescriptor._expec_prim_fnd_constr);
        // A first contents octet that only repeats the sign (its 9 bits all 0 or all 1) makes
        // an INTEGER or ENUMERATED needlessly long (8.3.2, 8.4): refused, handed a DER coder too.
        Object[][] needless = {{"Num 2", (Decoder) (c, s, t) -> new Num().decode(c, s, t), "02 02 00 02"},
            {"Num -1", (Decoder) (c, s, t) -> new Num().decode(c, s, t), "02 02 FF FF"},
            {"Three 5 inside its explicit tags", (Decoder) (c, s, t) -> new Three().decode(c, s, t),
                "A1 06 63 04 02 02 00 05"},
            {"Unsigned 128", (Decoder) (c, s, t) -> new Unsigned().decode(c, s, t), "02 03 00 00 80"},
            {"Color green", (Decoder) (c, s, t) -> Color.red.decode(c, s, t), "0A 02 00 01"}};
        for (Object[] row : needless) {
            refused((String) row[0] + " with a needless octet", (Decoder) row[1], (String) row[2],
                    ExceptionDescriptor._inval_enc);
            refusedUnder(new DerCoder(), (String) row[0] + " with a needless octet (DER)", (Decoder) row[1],
                    (String) row[2], ExceptionDescriptor._inval_enc);
        }
        Unsigned big = (Unsigned) decodes("Unsigned 2^63", (c, s, t) -> new Unsigned().decode(c, s, t),
                "02 09 00 80 00 00 00 00 00 00 00");
        if (big != null) same("Unsigned 2^63 decoded", big.longValue(), Long.MIN_VALUE);
        Color green = (Color) decodes("Color green", (c, s, t) -> Color.red.decode(c, s, t), "0A 01 01");
        if (green != null) same("Color green decoded", green.longValue(), 1L);

        // UTF8String (8.23.10): the UTF-8 octets, e-acute C3 A9, the euro sign E2 82 AC.
        encodes("Text (BER)", s -> new Text("a\u00e9\u20ac").encode(new BerCoder(), s), "0C 06 61 C3 A9 E2 82 AC");
        encodes("Text (DER)", s -> new Text("a\u00e9\u20ac").encode(new DerCoder(), s), "0C 06 61 C3 A9 E2 82 AC");
        Text text = (Text) decodes("Text", (c, s, t) -> new Text().decode(c, s, t), "0C 06 61 C3 A9 E2 82 AC");
        if (text != null) same("Text decoded", text.stringValue(), "a\u00e9\u20ac");
        refused("Text whose octets are no UTF-8", (c, s, t) -> new Text().decode(c, s, t), "0C 02 C3 28", null);

        // Explicit tags: [1] [APPLICATION 3] INTEGER 5 nests 02 01 05 in 63 and A1 (8.14).
        encodes("Three", s -> new Three(5).encode(new BerCoder(), s), "A1 05 63 03 02 01 05");
        Three three = (Three) decodes("Three, indefinite outer lengths", (c, s, t) -> new Three().decode(c, s, t),
                "A1 80 63 80 02 01 05 00 00 00 00");
        if (three != null) same("Three decoded", three.longValue(), 5L);
        // High tag numbers (8.1.2.4): [31] is BF 1F, [PRIVATE 200] is FF 81 48.
        encodes("Tag31", s -> new Tag31("hi").encode(new BerCoder(), s), "BF 1F 04 16 02 68 69");
        encodes("Tag200", s -> new Tag200("A").encode(new DerCoder(), s), "FF 81 48 03 1A 01 41");
        Tag31 tag31 = (Tag31) decodes("Tag31, a constructed IA5String", (c, s, t) -> new Tag31().decode(c, s, t),
                "BF 1F 80 36 80 04 01 68 04 01 69 00 00 00 00");
        if (tag31 != null) same("Tag31 decoded", tag31.stringValue(), "hi");

        // SEQUENCE with a DEFAULT component: BER keeps b = TRUE, DER leaves it out (11.5).
        encodes("Rec (BER)", s -> new Rec(new INTEGER(5), new BOOLEAN(true), new IA5String("x")).encode(new BerCoder(), s),
                "6A 09 80 01 05 81 01 FF 82 01 78");
        encodes("Rec (DER)", s -> new Rec(new INTEGER(5), new BOOLEAN(true), new IA5String("x")).encode(new DerCoder(), s),
                "6A 06 80 01 05 82 01 78");
        encodes("Rec, b not the default (DER)",
                s -> new Rec(new INTEGER(5), new BOOLEAN(false), null).encode(new DerCoder(), s), "6A 06 80 01 05 81 01 00");
        for (String input : new String[] {"6A 09 80 01 05 81 01 FF 82 01 78", "6A 80 80 01 05 82 01 78 00 00",
                                          "6A 80 80 01 05 A2 80 04 01 78 00 00 00 00"}) {
            Rec rec = (Rec) decodes("Rec from " + input, (c, s, t) -> new Rec().decode(c, s, t), input);
            if (rec == null) continue;
            same("Rec.a from " + input, rec.a.longValue(), 5L);
            same("Rec.c from " + input, rec.c.stringValue(), "x");
        }
        refused("Rec whose length ends inside a component", (c, s, t) -> new Rec().decode(c, s, t),
                "6A 04 80 01 05 82 01 78", ExceptionDescriptor._inconsis_len);
        refused("Rec with an end-of-contents in a definite length", (c, s, t) -> new Rec().decode(c, s, t),
                "6A 05 80 01 05 00 00", ExceptionDescriptor._non_std_eoc);

        // The same kinds as components: x '1'B (03 02 07 80), y [0] '10'B (80 02 06 80),
        // o 1.2 (06 01 2A), r [1] 5 (81 01 05).
        String pairBer = "6F 0E 03 02 07 80 80 02 06 80 06 01 2A 81 01 05";
        Pair pair = (Pair) decodes("Pair", (c, s, t) -> new Pair().decode(c, s, t), pairBer);
        if (pair != null) {
            same("Pair.x", pair.x.toString(), "'1'B");
            same("Pair.y", pair.y.toString(), "'10'B");
            same("Pair.o", java.util.Arrays.toString(pair.o.getArcs()), "[1, 2]");
            same("Pair.r", java.util.Arrays.toString(pair.r.getArcs()), "[5]");
            encodes("Pair again (BER)", s -> pair.encode(new BerCoder(), s), pairBer);
            encodes("Pair again (DER)", s -> pair.encode(new DerCoder(), s), pairBer);
        }

        // Structured DEFAULT values (11.5): DER leaves out a SEQUENCE or a SEQUENCE OF that
        // equals its default, and keeps one that differs in a single component or element.
        String shapeBer = "6D 13 A0 06 02 01 00 02 01 00 A1 06 02 01 01 02 01 02 82 01 05";
        Object[][] shapes = {{shapeBer, "6D 03 82 01 05"},
            {"6D 13 A0 06 02 01 01 02 01 00 A1 06 02 01 01 02 01 02 82 01 05", "6D 0B A0 06 02 01 01 02 01 00 82 01 05"},
            {"6D 10 A0 06 02 01 00 02 01 00 A1 03 02 01 01 82 01 05", "6D 08 A1 03 02 01 01 82 01 05"},
            {"6D 03 82 01 05", "6D 03 82 01 05"}};
        for (Object[] row : shapes) {
            Shape shape = (Shape) decodes("Shape from " + row[0], (c, s, t) -> new Shape().decode(c, s, t), (String) row[0]);
            if (shape != null) encodes("Shape from " + row[0] + " (DER)", s -> shape.encode(new DerCoder(), s), (String) row[1]);
        }
        Shape full = (Shape) decodes("Shape, every component", (c, s, t) -> new Shape().decode(c, s, t), shapeBer);
        if (full != null) encodes("Shape, every component (BER)", s -> full.encode(new BerCoder(), s), shapeBer);

        // DER SET: components in the canonical order of their tags, [APPLICATION 31] (5F 1F)
        // before [0] (80) before [2] (82), whatever their order in the type (10.3).
        SetOrder set = new SetOrder(new Null(), new BOOLEAN(false), new INTEGER(1));
        encodes("SetOrder (DER)", s -> set.encode(new DerCoder(), s), "6C 09 5F 1F 00 80 01 00 82 01 01");
        SetOrder back = (SetOrder) decodes("SetOrder in another order", (c, s, t) -> new SetOrder().decode(c, s, t),
                "6C 09 82 01 01 5F 1F 00 80 01 00");
        if (back != null) {
            same("SetOrder.z", back.z.longValue(), 1L);
            same("SetOrder.y", back.y.booleanValue(), false);
        }
        refused("SetOrder repeating a component", (c, s, t) -> new SetOrder().decode(c, s, t),
                "6C 0C 5F 1F 00 80 01 00 80 01 00 82 01 01", ExceptionDescriptor._field_repeat);
        refused("SetOrder missing a component", (c, s, t) -> new SetOrder().decode(c, s, t),
                "6C 06 5F 1F 00 82 01 01", ExceptionDescriptor._field_omit);

        // BIT STRING (8.6): the initial octet counts the unused bits of the last octet; a
        // constructed form joins its segments, each but the last with no unused bits.
        Object[][] bitStrings = {{"03 02 04 B0", "'1011'B"}, {"03 01 00", "''B"}, {"03 02 00 FF", "'11111111'B"},
            {"23 80 03 02 00 A0 03 02 04 B0 00 00", "'101000001011'B"}, {"23 07 03 02 00 A0 03 01 00", "'10100000'B"}};
        for (Object[] row : bitStrings) {
            Bits bits = (Bits) decodes("Bits from " + row[0], (c, s, t) -> new Bits().decode(c, s, t), (String) row[0]);
            if (bits != null) same("Bits from " + row[0], bits.toString(), row[1]);
        }
        encodes("Bits '1011'B (BER)", s -> new Bits(new byte[] {(byte) 0xB0}, 4).encode(new BerCoder(), s), "03 02 04 B0");
        // Named bits: DER left out the trailing zero bits of {b}, '01'B is what comes back.
        Flags flags = (Flags) decodes("Flags {b} (DER)", (c, s, t) -> new Flags().decode(c, s, t), "03 02 06 40");
        if (flags != null) {
            same("Flags {b} size", flags.getSize(), 2);
            same("Flags {b} bit a", flags.getBit(0), false);
            same("Flags {b} bit b", flags.getBit(1), true);
        }
        // DER drops the trailing zero bits of a value with named bits (11.2.2), whatever
        // its size constraint: {a} in 16 bits is '1'B, {b} in 8 bits '01'B.
        encodes("LooseFlags {a} (DER)", s -> new LooseFlags(new byte[] {(byte) 0x80, 0}, 16).encode(new DerCoder(), s),
                "03 02 07 80");
        encodes("SizedFlags {b} (DER)", s -> new SizedFlags(new byte[] {0x40}, 8).encode(new DerCoder(), s),
                "03 02 06 40");
        // Decoded, such a value gets its zero bits back up to the lower bound of its size:
        // '01'B under SIZE (4..8) is '0100'B; with no lower bound '1'B stays itself.
        SizedFlags sized = (SizedFlags) decodes("SizedFlags '01'B", (c, s, t) -> new SizedFlags().decode(c, s, t),
                "03 02 06 40");
        if (sized != null) same("SizedFlags '01'B", sized.toString(), "'0100'B");
        SizedFlags longer = (SizedFlags) decodes("SizedFlags '011001'B", (c, s, t) -> new SizedFlags().decode(c, s, t),
                "03 02 02 64");
        if (longer != null) same("SizedFlags '011001'B", longer.toString(), "'011001'B");
        LooseFlags loose = (LooseFlags) decodes("LooseFlags '1'B", (c, s, t) -> new LooseFlags().decode(c, s, t),
                "03 02 07 80");
        if (loose != null) same("LooseFlags '1'B", loose.toString(), "'1'B");
        refused("Bits with eight unused bits", (c, s, t) -> new Bits().decode(c, s, t), "03 02 08 00", null);
        refused("Bits whose first segment has unused bits", (c, s, t) -> new Bits().decode(c, s, t),
                "23 08 03 02 04 A0 03 02 00 B0", ExceptionDescriptor._bit_str_comp);
        refused("Bits with unused bits and no octet", (c, s, t) -> new Bits().decode(c, s, t), "03 01 03", null);

        // OBJECT IDENTIFIER (8.19): the first subidentifier joins the first two arcs
        // (40 * 1 + 2 = 2A, 2 * 40 + 999 = 1079 = 88 37); 840 is 86 48, 113549 is 86 F7 0D.
        Object[][] oids = {{"06 06 2A 86 48 86 F7 0D", "[1, 2, 840, 113549]"}, {"06 03 88 37 03", "[2, 999, 3]"},
            {"06 01 00", "[0, 0]"}};
        for (Object[] row : oids) {
            Oid oid = (Oid) decodes("Oid from " + row[0], (c, s, t) -> new Oid().decode(c, s, t), (String) row[0]);
            if (oid != null) same("Oid from " + row[0], java.util.Arrays.toString(oid.getArcs()), row[1]);
        }
        Oid rsa = (Oid) decodes("Oid 1.2.840.113549", (c, s, t) -> new Oid().decode(c, s, t), "06 06 2A 86 48 86 F7 0D");
        if (rsa != null) encodes("Oid 1.2.840.113549 again (DER)", s -> rsa.encode(new DerCoder(), s), "06 06 2A 86 48 86 F7 0D");
        // RELATIVE-OID (8.20): no joined arcs.
        Rel rel = (Rel) decodes("Rel 840.113549", (c, s, t) -> new Rel().decode(c, s, t), "0D 05 86 48 86 F7 0D");
        if (rel != null) same("Rel 840.113549", java.util.Arrays.toString(rel.getArcs()), "[840, 113549]");
        refused("Oid whose subidentifier starts with 80", (c, s, t) -> new Oid().decode(c, s, t), "06 03 2A 80 01", null);
        refused("Oid cut off inside a subidentifier", (c, s, t) -> new Oid().decode(c, s, t), "06 02 2A 86", null);
        refused("Oid with no contents", (c, s, t) -> new Oid().decode(c, s, t), "06 00", null);

        if (failures == 0)
            System.out.println("BerRoundTrip: passed");
        else
            System.exit(1);
    }
}
