// Runs the BER and DER methods that jalvern -toed writes for testdata/java/ber-big.asn
// (package demo.big.berbig), a SEQUENCE, a SET and a CHOICE of sixteen members each. The
// same program runs over trees written plainly, with -debug 2 and with -limitmethodsize 100
// (whose methods are split): every tree gives the octets worked out by hand from X.690 and
// reads them back. Prints "BigRoundTrip: passed" or the failures and exits 1.
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.BOOLEAN;
import com.vyr.asn1.IA5String;
import com.vyr.asn1.INTEGER;
import com.vyr.asn1.Null;
import com.vyr.asn1.OctetString;
import com.vyr.coders.DecoderException;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.DecoderInput;
import com.vyr.coders.ber.DecoderInputByteBuffer;
import com.vyr.coders.ber.EncoderOutput;
import com.vyr.coders.der.DerCoder;
import com.vyr.util.ExceptionDescriptor;
import demo.big.berbig.Big;
import demo.big.berbig.BigMixed;
import demo.big.berbig.BigSet;
import demo.big.berbig.Pick;
import demo.big.berbig.Holder;
import demo.big.berbig.Many;

public class BigRoundTrip extends BerChecks {
    // The components a0 0, a1 1, a3 TRUE, a4 "ab", a5 5, a6 6 (the DEFAULT), a7 NULL, a8 8,
    // a9 'ABCD'H, a10 10, a11 FALSE, a12 12, a14 14, a15 256 (a2 and a13 absent), each under
    // its context tag [n] in primitive form (8n): DER leaves a6 out (X.690 11.5).
    static final String HEAD = "80 01 00 81 01 01 83 01 FF 84 02 61 62 85 01 05";
    static final String TAIL = "87 00 88 01 08 89 02 AB CD 8A 01 0A 8B 01 00 8C 01 0C 8E 01 0E 8F 02 01 00";
    static final String BER = HEAD + " 86 01 06 " + TAIL; // 44 octets
    static final String DER = HEAD + " " + TAIL;          // 41 octets

    static Big big() {
        return new Big(new INTEGER(0), new INTEGER(1), null, new BOOLEAN(true), new IA5String("ab"), new INTEGER(5),
                new INTEGER(6), new Null(), new INTEGER(8), new OctetString(new byte[] {(byte) 0xAB, (byte) 0xCD}), new INTEGER(10),
                new BOOLEAN(false), new INTEGER(12), null, new INTEGER(14), new INTEGER(256));
    }

    static BigSet bigSet() {
        return new BigSet(new INTEGER(0), new INTEGER(1), null, new BOOLEAN(true), new IA5String("ab"), new INTEGER(5),
                new INTEGER(6), new Null(), new INTEGER(8), new OctetString(new byte[] {(byte) 0xAB, (byte) 0xCD}), new INTEGER(10),
                new BOOLEAN(false), new INTEGER(12), null, new INTEGER(14), new INTEGER(256));
    }

    public static void main(String[] args) {
        // SEQUENCE as [APPLICATION 1] (61), SET as [APPLICATION 3] (63), both constructed.
        Big seq = big();
        encodes("Big (BER)", s -> seq.encode(new BerCoder(), s), "61 2C " + BER);
        encodes("Big (DER)", s -> seq.encode(new DerCoder(), s), "61 29 " + DER);
        Big seqBack = (Big) decodes("Big", (c, s, t) -> new Big().decode(c, s, t), "61 2C " + BER);
        if (seqBack != null) same("Big decoded", seqBack, seq);
        Big fromDer = (Big) decodes("Big from DER", (c, s, t) -> new Big().decode(c, s, t), "61 29 " + DER);
        if (fromDer != null) {
            same("Big from DER: a6 absent", fromDer.a6, null);
            encodes("Big from DER again (DER)", s -> fromDer.encode(new DerCoder(), s), "61 29 " + DER);
        }
        Big indefinite = (Big) decodes("Big, indefinite length", (c, s, t) -> new Big().decode(c, s, t), "61 80 " + BER + " 00 00");
        if (indefinite != null) same("Big from the indefinite length", indefinite, seq);
        refused("Big without a15", (c, s, t) -> new Big().decode(c, s, t), "61 28 " + BER.substring(0, BER.length() - 12), null);
        refused("Big whose length ends inside a15", (c, s, t) -> new Big().decode(c, s, t), "61 2B " + BER, ExceptionDescriptor._inconsis_len);

        BigSet set = bigSet();
        encodes("BigSet (BER)", s -> set.encode(new BerCoder(), s), "63 2C " + BER);
        encodes("BigSet (DER)", s -> set.encode(new DerCoder(), s), "63 29 " + DER);
        BigSet setBack = (BigSet) decodes("BigSet", (c, s, t) -> new BigSet().decode(c, s, t), "63 2C " + BER);
        if (setBack != null) same("BigSet decoded", setBack, set);
        BigSet setDer = (BigSet) decodes("BigSet from DER", (c, s, t) -> new BigSet().decode(c, s, t), "63 29 " + DER);
        // In reverse order, with an unknown extension [20] (94 01 00) that is skipped.
        BigSet reversed = (BigSet) decodes("BigSet in reverse order", (c, s, t) -> new BigSet().decode(c, s, t),
                "63 2C 8F 02 01 00 8E 01 0E 8C 01 0C 8B 01 00 8A 01 0A 89 02 AB CD 88 01 08 87 00 85 01 05 84 02 61 62 83 01 FF 81 01 01 80 01 00 94 01 00");
        if (reversed != null && setDer != null) same("BigSet in reverse order", reversed, setDer);
        refused("BigSet repeating a9", (c, s, t) -> new BigSet().decode(c, s, t), "63 30 " + BER + " 89 02 AB CD",
                ExceptionDescriptor._field_repeat);
        refused("BigSet without a15", (c, s, t) -> new BigSet().decode(c, s, t), "63 28 " + BER.substring(0, BER.length() - 12),
                ExceptionDescriptor._field_omit);

        // SET { p Pick, a0 ... a15 } as [APPLICATION 4] (64), Pick an untagged CHOICE of
        // n INTEGER (02) and b [PRIVATE 0] BOOLEAN (C0): DER puts the CHOICE where the tag
        // of its chosen alternative goes, first as universal, last as private (10.3); BER
        // keeps the order of the definition.
        Object[][] mixed = {{Pick.createPickWithB(true), "64 2C " + DER + " C0 01 FF", "64 2F C0 01 FF " + BER},
            {Pick.createPickWithN(5), "64 2C 02 01 05 " + DER, "64 2F 02 01 05 " + BER}};
        for (Object[] row : mixed) {
            Pick pick = (Pick) row[0];
            BigMixed value = new BigMixed(pick, new INTEGER(0), new INTEGER(1), null, new BOOLEAN(true), new IA5String("ab"),
                    new INTEGER(5), new INTEGER(6), new Null(), new INTEGER(8), new OctetString(new byte[] {(byte) 0xAB, (byte) 0xCD}),
                    new INTEGER(10), new BOOLEAN(false), new INTEGER(12), null, new INTEGER(14), new INTEGER(256));
            encodes("BigMixed (DER) " + row[1], s -> value.encode(new DerCoder(), s), (String) row[1]);
            encodes("BigMixed (BER) " + row[2], s -> value.encode(new BerCoder(), s), (String) row[2]);
            BigMixed back = (BigMixed) decodes("BigMixed from " + row[2], (c, s, t) -> new BigMixed().decode(c, s, t), (String) row[2]);
            if (back != null) same("BigMixed from " + row[2], back, value);
            BigMixed mixedDer = (BigMixed) decodes("BigMixed from " + row[1], (c, s, t) -> new BigMixed().decode(c, s, t), (String) row[1]);
            if (mixedDer != null) encodes("BigMixed from " + row[1] + " again (DER)", s -> mixedDer.encode(new DerCoder(), s), (String) row[1]);
        }

        // SEQUENCE { m Many, n INTEGER } as [APPLICATION 2] (62), n 300 (02 02 01 2C); each
        // alternative of the CHOICE under its own context tag.
        Object[][] holders = {{Many.createManyWithC0(7), "62 07 80 01 07"}, {Many.createManyWithC3(new IA5String("x")), "62 07 83 01 78"},
            {Many.createManyWithC5(new Null()), "62 06 85 00"}, {Many.createManyWithC9(9), "62 07 89 01 09"},
            {Many.createManyWithC15(3), "62 07 8F 01 03"}};
        for (Object[] row : holders) {
            Many many = (Many) row[0];
            Holder holder = new Holder(many, new INTEGER(300));
            String der = row[1] + " 02 02 01 2C";
            encodes("Holder " + row[1] + " (BER)", s -> holder.encode(new BerCoder(), s), der);
            encodes("Holder " + row[1] + " (DER)", s -> holder.encode(new DerCoder(), s), der);
            Holder back = (Holder) decodes("Holder " + row[1], (c, s, t) -> new Holder().decode(c, s, t), der);
            if (back != null) same("Holder " + row[1], back, holder);
        }
        refused("Holder whose CHOICE has a tag of no alternative", (c, s, t) -> new Holder().decode(c, s, t),
                "62 07 90 01 07 02 02 01 2C", null);

        if (failures == 0)
            System.out.println("BigRoundTrip: passed");
        else
            System.exit(1);
    }
}
