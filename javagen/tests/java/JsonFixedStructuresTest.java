// With a real JVM, over the classes that jalvern writes for xer-fixed-structures.asn with
// "-toed -json" (package demo.fj): EMBEDDED PDV and CHARACTER STRING values are written as
// the objects of their associated SEQUENCE types and EXTERNAL as the object of its
// SEQUENCE of X.690 8.18; the texts worked out from X.697 are compared byte for byte, each
// decodes back to an equal value, the members of an object decode in any order and with
// white space between the tokens, broken texts are refused with a DecoderException, and
// every cut or dropped character gives a value or a DecoderException. The argument, when
// given, is a file of the texts of the same values written by the project's C++ JSON
// codec, one a line, which must equal the Java ones too.
import com.vyr.asn1.*;
import com.vyr.coders.DecoderException;
import com.vyr.coders.json.JsonCoder;
import com.vyr.coders.json.JsonReader;
import com.vyr.coders.json.JsonWriter;
import demo.fj.xerfixed.Holder;
import demo.fj.xerfixed.Texts;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.List;

public class JsonFixedStructuresTest {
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

    static final String FIRST = "{\"pdv\":{\"identification\":{\"syntaxes\":{\"abstract\":\"1.2.3\",\"transfer\":\"2.1.1\"}},"
        + "\"data-value\":\"0A0B\"},"
        + "\"cs\":{\"identification\":{\"fixed\":null},\"string-value\":\"C1\"},"
        + "\"ext\":{\"direct-reference\":\"2.1.1\",\"indirect-reference\":5,\"encoding\":{\"octet-aligned\":\"FF00\"}}}";

    static final String SECOND = "{\"pdv\":{\"identification\":{\"context-negotiation\":{\"presentation-context-id\":7,"
        + "\"transfer-syntax\":\"1.0.8571\"}},\"data-value\":\"\"},"
        + "\"cs\":{\"identification\":{\"presentation-context-id\":3},\"string-value\":\"00FF\"},"
        + "\"ext\":{\"data-value-descriptor\":\"desc\",\"encoding\":{\"arbitrary\":{\"value\":\"A0\",\"length\":3}}}}";

    static final String TEXTS = "[{\"identification\":{\"transfer-syntax\":\"2.5\"},\"string-value\":\"41\"},"
        + "{\"identification\":{\"syntax\":\"1.2\"},\"string-value\":\"4243\"}]";

    interface Encoder {
        void encode(JsonCoder coder, JsonWriter sink) throws Exception;
    }

    interface Decoder {
        AbstractData decode(JsonCoder coder, JsonReader source) throws Exception;
    }

    static String encode(Encoder encoder) throws Exception {
        JsonWriter sink = new JsonWriter();
        encoder.encode(new JsonCoder(), sink);
        return new String(sink.toByteArray(), StandardCharsets.UTF_8);
    }

    static AbstractData decode(Decoder decoder, String text) throws Exception {
        return decoder.decode(new JsonCoder(), new JsonReader(text));
    }

    static void roundTrip(String what, AbstractData value, Encoder encoder, Decoder decoder, String expected)
            throws Exception {
        String written = encode(encoder);
        check(written.equals(expected), what + ":\n" + written + "\nexpected\n" + expected);
        try {
            AbstractData back = decode(decoder, expected);
            check(back.abstractEqualTo(value), what + ": decoded " + back);
        } catch (Exception e) {
            check(false, what + ": " + e);
        }
    }

    static void refused(String what, Decoder decoder, String text) {
        try {
            decode(decoder, text);
            check(false, what + ": decoded");
        } catch (DecoderException e) {
            // refused as it should be
        } catch (Exception e) {
            check(false, what + ": " + e);
        }
    }

    static void mutations(String what, Decoder decoder, String text) {
        for (int i = 0; i < text.length(); ++i) {
            for (String mutant : new String[] {text.substring(0, i), text.substring(0, i) + text.substring(i + 1)}) {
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
        Decoder holder = (c, s) -> new Holder().decode(c, s);
        Decoder list = (c, s) -> new Texts().decode(c, s);
        roundTrip("first", first, first::encode, holder, FIRST);
        roundTrip("second", second, second::encode, holder, SECOND);
        roundTrip("texts", texts, texts::encode, list, TEXTS);

        if (args.length > 0) {
            List<String> peer = Files.readAllLines(Paths.get(args[0]), StandardCharsets.UTF_8);
            check(peer.size() == 2, "two texts of the C++ codec: " + peer);
            if (peer.size() == 2) {
                check(peer.get(0).equals(encode(first::encode)), "the C++ codec wrote " + peer.get(0));
                check(peer.get(1).equals(encode(second::encode)), "the C++ codec wrote " + peer.get(1));
            }
        }

        // The members in another order, with white space between the tokens.
        String reordered = "{ \"ext\" : {\"encoding\":{\"arbitrary\":{\"value\":\"A0\",\"length\":3}},"
            + "\"data-value-descriptor\":\"desc\"},\n \"cs\":{\"string-value\":\"00ff\",\"identification\":"
            + "{\"presentation-context-id\":3}}, \"pdv\":{\"data-value\":\"\",\"identification\":"
            + "{\"context-negotiation\":{\"transfer-syntax\":\"1.0.8571\",\"presentation-context-id\":7}}}}";
        try {
            check(decode(holder, reordered).abstractEqualTo(second), "the reordered text decodes to the second value");
        } catch (Exception e) {
            check(false, "reordered text: " + e);
        }

        refused("no identification", holder, FIRST.replace(
            "\"identification\":{\"syntaxes\":{\"abstract\":\"1.2.3\",\"transfer\":\"2.1.1\"}},", ""));
        refused("no data value", holder, FIRST.replace(",\"data-value\":\"0A0B\"", ""));
        refused("a data value twice", holder, FIRST.replace("\"data-value\":\"0A0B\"", "\"data-value\":\"0A0B\",\"data-value\":\"0A0B\""));
        refused("an unknown member", holder, FIRST.replace("\"string-value\"", "\"data-value\""));
        refused("an unknown alternative", holder, FIRST.replace("\"fixed\":null", "\"fixing\":null"));
        refused("two alternatives", holder, FIRST.replace("\"fixed\":null", "\"fixed\":null,\"syntax\":\"1.2\""));
        refused("no alternative", holder, FIRST.replace("{\"fixed\":null}", "{}"));
        refused("fixed with a value", holder, FIRST.replace("\"fixed\":null", "\"fixed\":0"));
        refused("a transfer syntax missing", holder, FIRST.replace(",\"transfer\":\"2.1.1\"", ""));
        refused("an abstract syntax twice", holder, FIRST.replace("\"transfer\":\"2.1.1\"", "\"abstract\":\"2.1.1\""));
        refused("a number that is a string", holder, SECOND.replace("\"presentation-context-id\":7", "\"presentation-context-id\":\"7\""));
        refused("an odd hexadecimal string", holder, FIRST.replace("0A0B", "0A0"));
        refused("an EMBEDDED PDV that is no object", holder, FIRST.replace(
            "{\"identification\":{\"syntaxes\":{\"abstract\":\"1.2.3\",\"transfer\":\"2.1.1\"}},\"data-value\":\"0A0B\"}", "null"));
        mutations("first", holder, FIRST);
        mutations("second", holder, SECOND);

        if (failures > 0) System.exit(1);
        System.out.println("all checks passed");
    }
}
