// With a real JVM, over the classes that jalvern writes for xer-fixed-structures.asn with
// "-toed -xer -cxer" (package demo.fx): EMBEDDED PDV and CHARACTER STRING values are
// written as their associated SEQUENCE types and EXTERNAL as its SEQUENCE of X.690 8.18,
// under basic XER with two spaces a level and under canonical XER with no white space;
// the documents worked out from X.693 are compared byte for byte, each decodes back to
// an equal value, X.693's optional white space and the <x></x> form of empty elements
// decode, broken documents are refused with a DecoderException, and every cut or dropped
// character gives a value or a DecoderException. The arguments, when given, are files of
// canonical documents of the same values written by the project's C++ XER codec, one a
// line, which must equal the Java ones too.
import com.vyr.asn1.*;
import com.vyr.coders.DecoderException;
import com.vyr.coders.xer.XerCoder;
import com.vyr.coders.xer.XerReader;
import com.vyr.coders.xer.XerWriter;
import demo.fx.xerfixed.Holder;
import demo.fx.xerfixed.Texts;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.List;

public class XerFixedStructuresTest {
    private static int failures;

    static void check(boolean condition, String what) {
        if (!condition) {
            ++failures;
            System.out.println("FAILED: " + what);
        }
    }

    static ObjectIdentifier oid(long... arcs) {
        return new ObjectIdentifier(arcs);
    }

    // { pdv { identification syntaxes : { abstract { 1 2 3 }, transfer { 2 1 1 } }, data-value '0A0B'H },
    //   cs { identification fixed : NULL, string-value 'C1'H },
    //   ext { direct-reference { 2 1 1 }, indirect-reference 5, encoding octet-aligned : 'FF00'H } }
    static Holder first() {
        EmbeddedPDV pdv = new EmbeddedPDV(EmbeddedPDV.Identification.createIdentificationWithSyntaxes(
            new EmbeddedPDV.Identification.Syntaxes(oid(1, 2, 3), oid(2, 1, 1))), new OctetString(new byte[] {0x0A, 0x0B}));
        UnrestrCharacterString cs = new UnrestrCharacterString(
            EmbeddedPDV.Identification.createIdentificationWithFixed(new Null()), new OctetString(new byte[] {(byte) 0xC1}));
        Holder.Ext ext = new Holder.Ext(oid(2, 1, 1), 5, null, Holder.Ext.Encoding.createEncodingWithOctet_aligned(
            new Holder.Ext.Encoding.External_octet_aligned(new byte[] {(byte) 0xFF, 0x00})));
        return new Holder(pdv, cs, ext);
    }

    // { pdv { identification context-negotiation : { presentation-context-id 7, transfer-syntax { 1 0 8571 } },
    //         data-value ''H },
    //   cs { identification presentation-context-id : 3, string-value '00FF'H },
    //   ext { data-value-descriptor "desc", encoding arbitrary : '101'B } }
    static Holder second() {
        EmbeddedPDV.Identification.Context_negotiation negotiation = new EmbeddedPDV.Identification.Context_negotiation();
        negotiation.presentation_context_id = new INTEGER(7);
        negotiation.transfer_syntax = oid(1, 0, 8571);
        EmbeddedPDV pdv = new EmbeddedPDV(
            EmbeddedPDV.Identification.createIdentificationWithContext_negotiation(negotiation), new OctetString(new byte[0]));
        UnrestrCharacterString cs = new UnrestrCharacterString(
            EmbeddedPDV.Identification.createIdentificationWithPresentation_context_id(new INTEGER(3)),
            new OctetString(new byte[] {0x00, (byte) 0xFF}));
        Holder.Ext ext = new Holder.Ext(null, (INTEGER) null, new ObjectDescriptor("desc"),
            Holder.Ext.Encoding.createEncodingWithArbitrary(new Holder.Ext.Encoding.External_arbitrary(new byte[] {(byte) 0xA0}, 3)));
        return new Holder(pdv, cs, ext);
    }

    // { { identification transfer-syntax : { 2 5 }, string-value '41'H },
    //   { identification syntax : { 1 2 }, string-value '4243'H } }
    static Texts texts() {
        return new Texts(new UnrestrCharacterString[] {
            new UnrestrCharacterString(EmbeddedPDV.Identification.createIdentificationWithTransfer_syntax(oid(2, 5)),
                                       new OctetString(new byte[] {0x41})),
            new UnrestrCharacterString(EmbeddedPDV.Identification.createIdentificationWithSyntax(oid(1, 2)),
                                       new OctetString(new byte[] {0x42, 0x43}))});
    }

    static final String FIRST_BASIC = "<Holder>\n"
        + "  <pdv>\n"
        + "    <identification>\n"
        + "      <syntaxes>\n"
        + "        <abstract>1.2.3</abstract>\n"
        + "        <transfer>2.1.1</transfer>\n"
        + "      </syntaxes>\n"
        + "    </identification>\n"
        + "    <data-value>0A0B</data-value>\n"
        + "  </pdv>\n"
        + "  <cs>\n"
        + "    <identification>\n"
        + "      <fixed/>\n"
        + "    </identification>\n"
        + "    <string-value>C1</string-value>\n"
        + "  </cs>\n"
        + "  <ext>\n"
        + "    <direct-reference>2.1.1</direct-reference>\n"
        + "    <indirect-reference>5</indirect-reference>\n"
        + "    <encoding>\n"
        + "      <octet-aligned>FF00</octet-aligned>\n"
        + "    </encoding>\n"
        + "  </ext>\n"
        + "</Holder>";

    static final String SECOND_BASIC = "<Holder>\n"
        + "  <pdv>\n"
        + "    <identification>\n"
        + "      <context-negotiation>\n"
        + "        <presentation-context-id>7</presentation-context-id>\n"
        + "        <transfer-syntax>1.0.8571</transfer-syntax>\n"
        + "      </context-negotiation>\n"
        + "    </identification>\n"
        + "    <data-value/>\n"
        + "  </pdv>\n"
        + "  <cs>\n"
        + "    <identification>\n"
        + "      <presentation-context-id>3</presentation-context-id>\n"
        + "    </identification>\n"
        + "    <string-value>00FF</string-value>\n"
        + "  </cs>\n"
        + "  <ext>\n"
        + "    <data-value-descriptor>desc</data-value-descriptor>\n"
        + "    <encoding>\n"
        + "      <arbitrary>101</arbitrary>\n"
        + "    </encoding>\n"
        + "  </ext>\n"
        + "</Holder>";

    // The list elements stand in the element that this system names the fixed structures by.
    static final String TEXTS_BASIC = "<Texts>\n"
        + "  <SEQUENCE>\n"
        + "    <identification>\n"
        + "      <transfer-syntax>2.5</transfer-syntax>\n"
        + "    </identification>\n"
        + "    <string-value>41</string-value>\n"
        + "  </SEQUENCE>\n"
        + "  <SEQUENCE>\n"
        + "    <identification>\n"
        + "      <syntax>1.2</syntax>\n"
        + "    </identification>\n"
        + "    <string-value>4243</string-value>\n"
        + "  </SEQUENCE>\n"
        + "</Texts>";

    // Canonical XER: the same documents without any white space between tags.
    static String canonical(String basic) {
        return basic.replaceAll(">\\s+<", "><");
    }

    interface Encoder {
        void encode(XerCoder coder, XerWriter sink) throws Exception;
    }

    interface Decoder {
        AbstractData decode(XerCoder coder, XerReader source, String tag) throws Exception;
    }

    static String encode(String name, Encoder encoder, boolean canonical) throws Exception {
        XerCoder coder = new XerCoder();
        if (canonical) coder.setVariant(XerCoder.cCANONICAL_XER);
        XerWriter sink = new XerWriter();
        sink.startTag(name);
        encoder.encode(coder, sink);
        sink.endTag(name);
        return new String(sink.toByteArray(), StandardCharsets.UTF_8);
    }

    static AbstractData decode(Decoder decoder, String document) throws Exception {
        XerCoder coder = new XerCoder();
        XerReader source = new XerReader(document);
        String tag = coder.decodeStartTag(source);
        return decoder.decode(coder, source, tag);
    }

    static void roundTrip(String what, String name, AbstractData value, Encoder encoder, Decoder decoder, String basic)
            throws Exception {
        String written = encode(name, encoder, false);
        check(written.equals(basic), what + " basic XER:\n" + written + "\nexpected\n" + basic);
        String canonicalText = encode(name, encoder, true);
        check(canonicalText.equals(canonical(basic)),
              what + " canonical XER:\n" + canonicalText + "\nexpected\n" + canonical(basic));
        for (String document : new String[] {basic, canonical(basic)}) {
            try {
                AbstractData back = decode(decoder, document);
                check(back.abstractEqualTo(value), what + ": decoded " + back + " from\n" + document);
            } catch (Exception e) {
                check(false, what + ": " + e + " for\n" + document);
            }
        }
    }

    static void refused(String what, Decoder decoder, String document) {
        try {
            decode(decoder, document);
            check(false, what + ": decoded");
        } catch (DecoderException e) {
            // refused as it should be
        } catch (Exception e) {
            check(false, what + ": " + e);
        }
    }

    static void mutations(String what, Decoder decoder, String document) {
        for (int i = 0; i < document.length(); ++i) {
            for (String mutant : new String[] {document.substring(0, i), document.substring(0, i) + document.substring(i + 1)}) {
                try {
                    decode(decoder, mutant);
                } catch (DecoderException e) {
                    // refused as it should be
                } catch (Exception e) {
                    check(false, what + " mutated at " + i + ": " + e + " for " + mutant);
                }
            }
        }
    }

    public static void main(String[] args) throws Exception {
        Holder first = first(), second = second();
        Texts texts = texts();
        Decoder holder = (c, s, t) -> new Holder().decode(c, s, t);
        Decoder list = (c, s, t) -> new Texts().decode(c, s, t);
        roundTrip("first", "Holder", first, first::encode, holder, FIRST_BASIC);
        roundTrip("second", "Holder", second, second::encode, holder, SECOND_BASIC);
        roundTrip("texts", "Texts", texts, texts::encode, list, TEXTS_BASIC);

        // The canonical documents of the C++ codec for the same values.
        if (args.length > 0) {
            List<String> peer = Files.readAllLines(Paths.get(args[0]), StandardCharsets.UTF_8);
            check(peer.size() == 2, "two documents of the C++ codec: " + peer);
            if (peer.size() == 2) {
                check(peer.get(0).equals(encode("Holder", first::encode, true)), "the C++ codec wrote " + peer.get(0));
                check(peer.get(1).equals(encode("Holder", second::encode, true)), "the C++ codec wrote " + peer.get(1));
            }
        }

        // Optional white space, <fixed></fixed> and an empty data value written out in full.
        String loose = "<Holder> <pdv><identification>\n\t<context-negotiation> <presentation-context-id> 7 "
            + "</presentation-context-id><transfer-syntax>1.0.8571</transfer-syntax></context-negotiation>"
            + "</identification><data-value></data-value></pdv><cs><identification><presentation-context-id>3"
            + "</presentation-context-id></identification><string-value>00 ff</string-value></cs>"
            + "<ext><data-value-descriptor>desc</data-value-descriptor><encoding><arbitrary>101</arbitrary>"
            + "</encoding></ext></Holder>";
        try {
            check(decode(holder, loose).abstractEqualTo(second), "the loose document decodes to the second value");
        } catch (Exception e) {
            check(false, "loose document: " + e);
        }
        String fixedInFull = canonical(FIRST_BASIC).replace("<fixed/>", "<fixed></fixed>");
        try {
            check(decode(holder, fixedInFull).abstractEqualTo(first), "<fixed></fixed> is <fixed/>");
        } catch (Exception e) {
            check(false, "<fixed></fixed>: " + e);
        }

        // Broken documents.
        String good = canonical(FIRST_BASIC);
        refused("no identification", holder, good.replace("<identification><syntaxes><abstract>1.2.3</abstract>"
                                                          + "<transfer>2.1.1</transfer></syntaxes></identification>", ""));
        refused("an unknown alternative", holder, good.replace("<fixed/>", "<fixing/>"));
        refused("an empty syntax", holder, good.replace("<fixed/>", "<syntax/>"));
        refused("no data value", holder, good.replace("<data-value>0A0B</data-value>", ""));
        refused("the wrong value element", holder, good.replace("string-value", "data-value"));
        refused("a transfer syntax missing", holder, good.replace("<transfer>2.1.1</transfer>", ""));
        refused("a number that is none", holder,
                canonical(SECOND_BASIC).replace("<presentation-context-id>7<", "<presentation-context-id>seven<"));
        refused("an odd hexadecimal string", holder, good.replace("0A0B", "0A0"));
        refused("an empty EMBEDDED PDV", holder, good.replaceAll("<pdv>.*</pdv>", "<pdv/>"));
        mutations("first", holder, good);
        mutations("second", holder, canonical(SECOND_BASIC));

        if (failures > 0) System.exit(1);
        System.out.println("all checks passed");
    }
}
