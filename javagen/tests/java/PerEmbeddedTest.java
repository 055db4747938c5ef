// EXTERNAL, EMBEDDED PDV and CHARACTER STRING values of testdata/java/per-embedded.asn through
// the PER methods of a -toed -per tree, aligned (A) and unaligned (U), and the run-time's
// EXTERNAL helper on the run-time External class, against octets worked out from X.691
// (bits most significant first, the last octet completed with zeros; an OBJECT IDENTIFIER
// is a length and its contents, {1 2 3} 02 2A 03, {2 1 1} 02 51 01; unconstrained whole
// numbers, OCTET STRING and character strings a length octet and their octets, octet-aligned
// in A):
//   EXTERNAL, the SEQUENCE of X.690 8.18.1: three presence bits, the components, the encoding
//   CHOICE's index in 2 bits and its alternative.
//     { direct-reference {1 2 3}, encoding octet-aligned : '0102'H }: 100, 02 2A 03, 01, 02 01 02:
//       A 80 02 2A 03 40 02 01 02; U 80 45 40 68 10 08 10.
//     { indirect-reference 5, data-value-descriptor "ab", encoding single-ASN1-type (the open
//       type holding TRUE, 80) }: 011, 01 05, 02 61 62, 00, 01 80:
//       A 60 01 05 02 61 62 00 01 80; U 60 20 A0 4C 2C 40 0C 00.
//     { encoding arbitrary : '101'B }: 000, 10, 03, 101: A 10 03 A0; U 10 1D.
//   EMBEDDED PDV and CHARACTER STRING, the associated SEQUENCE without its data-value-
//   descriptor (no preamble): the identification's index among six alternatives in 3 bits,
//   its fields, the data value:
//     General { pdv { syntax {1 2 3}, '0102'H }, chars { fixed, '41'H } }: 001, 02 2A 03,
//       02 01 02, 101, 01 41: A 20 02 2A 03 02 01 02 A0 01 41; U 20 45 40 60 40 20 54 05 04.
//     General { pdv { context-negotiation { 3, {2 1 1} }, '01'H }, chars { syntax {1 2 3},
//       '4142'H } }: 011, 01 03, 02 51 01, 01 01, 001, 02 2A 03, 02 41 42:
//       A 60 01 03 02 51 01 01 01 20 02 2A 03 02 41 42; U 60 20 60 4A 20 20 20 24 08 A8 0C 09 05 08.
//   When a constraint fixes the identification only the data value travels:
//     Predefined { syntaxes '01'H, fixed 'ABCD'H, chars '41'H }: 01 01 02 AB CD 01 41.
//     Holder { flag TRUE, pdv 'AB'H, ext the first EXTERNAL }: 1, 01 AB, then the EXTERNAL:
//       A 80 01 AB 80 02 2A 03 40 02 01 02; U 80 D5 C0 22 A0 34 08 04 08.
// Bad input: an identification index of 6 or 7 and an EXTERNAL encoding index of 3 name no
// alternative; cut encodings; a data-value-descriptor, which PER has no place for, is refused
// when encoding.
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.Coder;
import com.vyr.asn1.EmbeddedPDV;
import com.vyr.asn1.INTEGER;
import com.vyr.asn1.Null;
import com.vyr.asn1.ObjectDescriptor;
import com.vyr.asn1.ObjectIdentifier;
import com.vyr.asn1.OctetString;
import com.vyr.asn1.OpenType;
import com.vyr.asn1.UnrestrCharacterString;
import com.vyr.coders.DecoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PerCoder;
import com.vyr.coders.per.PerExternal;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import per_embedded.Per_embedded;
import per_embedded.perembedded.*;

public class PerEmbeddedTest {
    static int failures = 0;

    static String hex(byte[] octets) {
        StringBuilder text = new StringBuilder();
        for (byte b : octets) text.append(String.format("%02X", b & 0xFF));
        return text.toString();
    }

    static byte[] bytes(String hex) {
        hex = hex.replace(" ", "");
        byte[] octets = new byte[hex.length() / 2];
        for (int i = 0; i < octets.length; ++i) octets[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
        return octets;
    }

    static void fail(String what) {
        System.out.println("FAILED: " + what);
        ++failures;
    }

    static Coder coder(int variant) {
        return variant == 0 ? Per_embedded.getPERAlignedCoder() : Per_embedded.getPERUnalignedCoder();
    }

    static String encode(Coder coder, AbstractData value) throws Exception {
        ByteArrayOutputStream sink = new ByteArrayOutputStream();
        coder.encode(value, sink);
        return hex(sink.toByteArray());
    }

    static AbstractData decode(Coder coder, String octets, AbstractData prototype) throws Exception {
        return coder.decode(new ByteArrayInputStream(bytes(octets)), prototype);
    }

    // The value gives the octets of each variant, which decode to an equal value.
    static void row(String label, AbstractData value, String aligned, String unaligned) {
        String[] expected = {aligned.replace(" ", ""), unaligned.replace(" ", "")};
        for (int i = 0; i < 2; ++i) {
            String what = label + (i == 0 ? " aligned" : " unaligned");
            try {
                String got = encode(coder(i), value);
                if (!got.equals(expected[i])) fail(what + ": encoded as " + got + " instead of " + expected[i]);
                AbstractData back = decode(coder(i), expected[i], value.getClass().getDeclaredConstructor().newInstance());
                if (!value.abstractEqualTo(back) || !back.abstractEqualTo(value)) fail(what + ": decoded as " + back + ", not " + value);
            } catch (Exception e) {
                fail(what + ": " + e + " / " + e.getCause());
            }
        }
    }

    // A decoder's refusal all along its causes: no run-time exception.
    static boolean refusal(Throwable t) {
        for (; t != null; t = t.getCause())
            if (t instanceof RuntimeException || t instanceof Error) return false;
        return true;
    }

    static void refusedDecoding(String label, AbstractData prototype, String octets) {
        for (int i = 0; i < 2; ++i) {
            try {
                fail(label + ": decoded as " + decode(coder(i), octets, prototype));
            } catch (Exception e) {
                if (!refusal(e)) fail(label + ": refused with " + e + " / " + e.getCause());
            }
        }
    }

    static ObjectIdentifier oid(long... arcs) {
        return new ObjectIdentifier(arcs);
    }

    static EmbeddedPDV pdv(EmbeddedPDV.Identification id, String data) {
        return new EmbeddedPDV(id, new OctetString(bytes(data)));
    }

    static UnrestrCharacterString chars(EmbeddedPDV.Identification id, String data) {
        return new UnrestrCharacterString(id, new OctetString(bytes(data)));
    }

    static final EmbeddedPDV.Identification FIXED = EmbeddedPDV.Identification.createIdentificationWithFixed(Null.VALUE);

    static Ext firstExternal() {
        Ext e = new Ext();
        e.setDirect_reference(oid(1, 2, 3));
        Ext.Encoding.External_octet_aligned octets = new Ext.Encoding.External_octet_aligned();
        octets.setValue(bytes("0102"));
        e.setEncoding(Ext.Encoding.createEncodingWithOctet_aligned(octets));
        return e;
    }

    // The same EXTERNAL value as Holder's component (a class of its own: the component is
    // tagged, its encoding CHOICE the module's).
    static Holder.Ext holderExternal() {
        Holder.Ext e = new Holder.Ext();
        e.setDirect_reference(oid(1, 2, 3));
        Ext.Encoding.External_octet_aligned octets = new Ext.Encoding.External_octet_aligned();
        octets.setValue(bytes("0102"));
        e.setEncoding(Ext.Encoding.createEncodingWithOctet_aligned(octets));
        return e;
    }

    // The run-time helper on the run-time External class: the same octets, and back.
    static void helper(String label, com.vyr.asn1.External value, String aligned, String unaligned) {
        String[] expected = {aligned.replace(" ", ""), unaligned.replace(" ", "")};
        for (int i = 0; i < 2; ++i) {
            String what = label + " through PerExternal" + (i == 0 ? " aligned" : " unaligned");
            try {
                PerCoder coder = new PerCoder(i == 0);
                OutputBitStream sink = new OutputBitStream();
                int bits = PerExternal.encode(coder, value, sink);
                if (bits != sink.bitsWritten()) fail(what + ": counted " + bits + " bits, wrote " + sink.bitsWritten());
                coder.completeOuterLevelEncoding(sink);
                String got = hex(sink.saveAsByteArray());
                if (!got.equals(expected[i])) fail(what + ": encoded as " + got + " instead of " + expected[i]);
                com.vyr.asn1.External back = new com.vyr.asn1.External();
                PerExternal.decode(coder, new InputBitStream(bytes(expected[i])), back);
                if (!value.abstractEqualTo(back)) fail(what + ": decoded as " + back + ", not " + value);
            } catch (Exception e) {
                fail(what + ": " + e + " / " + e.getCause());
            }
        }
    }

    public static void main(String[] args) throws Exception {
        Ext first = firstExternal();
        row("EXTERNAL direct, octet-aligned", first, "80 02 2A 03 40 02 01 02", "80 45 40 68 10 08 10");
        Ext second = new Ext();
        second.setIndirect_reference(5);
        second.setData_value_descriptor(new ObjectDescriptor("ab"));
        second.setEncoding(Ext.Encoding.createEncodingWithSingle_ASN1_type(new OpenType(bytes("80"))));
        row("EXTERNAL indirect, descriptor, single-ASN1-type", second, "60 01 05 02 61 62 00 01 80", "60 20 A0 4C 2C 40 0C 00");
        Ext third = new Ext();
        Ext.Encoding.External_arbitrary bits = new Ext.Encoding.External_arbitrary();
        bits.setValue(bytes("A0"), 3);
        third.setEncoding(Ext.Encoding.createEncodingWithArbitrary(bits));
        row("EXTERNAL arbitrary", third, "10 03 A0", "10 1D");

        helper("EXTERNAL direct, octet-aligned", new com.vyr.asn1.External(oid(1, 2, 3), null, null,
               com.vyr.asn1.External.Encoding.createEncodingWithOctet_aligned(new OctetString(bytes("0102")))),
               "80 02 2A 03 40 02 01 02", "80 45 40 68 10 08 10");
        helper("EXTERNAL indirect, descriptor, single-ASN1-type", new com.vyr.asn1.External(null, new INTEGER(5),
               new ObjectDescriptor("ab"), com.vyr.asn1.External.Encoding.createEncodingWithSingle_ASN1_type(new OpenType(bytes("80")))),
               "60 01 05 02 61 62 00 01 80", "60 20 A0 4C 2C 40 0C 00");
        helper("EXTERNAL arbitrary", new com.vyr.asn1.External(null, null, null,
               com.vyr.asn1.External.Encoding.createEncodingWithArbitrary(new com.vyr.asn1.BitString(bytes("A0"), 3))),
               "10 03 A0", "10 1D");

        General g = new General();
        g.setPdv(pdv(EmbeddedPDV.Identification.createIdentificationWithSyntax(oid(1, 2, 3)), "0102"));
        g.setChars(chars(FIXED, "41"));
        row("General syntax, fixed", g, "20 02 2A 03 02 01 02 A0 01 41", "20 45 40 60 40 20 54 05 04");
        g = new General();
        g.setPdv(pdv(EmbeddedPDV.Identification.createIdentificationWithContext_negotiation(
                         new EmbeddedPDV.Identification.Context_negotiation(new INTEGER(3), oid(2, 1, 1))), "01"));
        g.setChars(chars(EmbeddedPDV.Identification.createIdentificationWithSyntax(oid(1, 2, 3)), "4142"));
        row("General context negotiation, syntax", g, "60 01 03 02 51 01 01 01 20 02 2A 03 02 41 42",
            "60 20 60 4A 20 20 20 24 08 A8 0C 09 05 08");
        Predefined p = new Predefined();
        p.setSyntaxes(pdv(EmbeddedPDV.Identification.createIdentificationWithSyntaxes(
                              new EmbeddedPDV.Identification.Syntaxes(oid(1, 2, 3), oid(2, 1, 1))), "01"));
        p.setFixed(pdv(FIXED, "ABCD"));
        p.setChars(chars(FIXED, "41"));
        row("Predefined", p, "01 01 02 AB CD 01 41", "01 01 02 AB CD 01 41");
        Holder h = new Holder();
        h.setFlag(true);
        h.setPdv(pdv(FIXED, "AB"));
        h.setExt(holderExternal());
        row("Holder", h, "80 01 AB 80 02 2A 03 40 02 01 02", "80 D5 C0 22 A0 34 08 04 08");

        // An identification index of 6 (110) or 7 (111), then 01 41 for the data value.
        refusedDecoding("identification index 6", new General(), "C0 01 41 A0 01 41");
        refusedDecoding("identification index 7", new General(), "E0 01 41 A0 01 41");
        // The EXTERNAL encoding index 3 (000 11).
        refusedDecoding("EXTERNAL encoding index 3", new Ext(), "18 01 00");
        refusedDecoding("EXTERNAL cut", new Ext(), "80 02 2A");
        refusedDecoding("Predefined cut", new Predefined(), "01 01 02 AB");
        try {
            com.vyr.coders.per.PerExternal.decode(new PerCoder(true), new InputBitStream(bytes("18 01 00")), new com.vyr.asn1.External());
            fail("PerExternal encoding index 3: decoded");
        } catch (DecoderException e) {
            if (e.getDescriptor() != com.vyr.util.ExceptionDescriptor._bad_choice) fail("PerExternal encoding index 3: " + e);
        }
        // A data-value-descriptor has no place in the PER encoding: refused, not dropped.
        General withDescriptor = new General();
        withDescriptor.setPdv(new EmbeddedPDV(FIXED, new ObjectDescriptor("d"), new OctetString(bytes("01"))));
        withDescriptor.setChars(chars(FIXED, "41"));
        for (int i = 0; i < 2; ++i) {
            try {
                fail("a data-value-descriptor: encoded as " + encode(coder(i), withDescriptor));
            } catch (Exception e) {
                String text = e + " " + e.getCause();
                if (!text.contains("data-value-descriptor")) fail("a data-value-descriptor: refused with " + text);
            }
        }
        if (failures != 0) {
            System.out.println(failures + " mismatches");
            System.exit(1);
        }
        System.out.println("ok");
    }
}
