// Decodes PER encodings (aligned and unaligned; the argument "per"), OER encodings (basic
// and canonical; the argument "oer") or JSON texts (the argument "json") of
// testdata/java/fixed-open-types.asn through the generated decoders
// of that rule with automatic decoding on and off: an open type whose constraint names its
// one type decodes into a value of that type (a SEQUENCE filled in place, an IA5String
// made as a new object), whose encoding put back into the open type gives the same
// encoding again; with the option off only the open type's encoding is kept. Bad contents
// give a DecoderException. The PER octets are worked out by hand from X.691: 19 the
// SEQUENCE preamble (one bit for the OPTIONAL component), 12.2.6 an unconstrained INTEGER
// as a length determinant (octet-aligned in the aligned variant) and two's-complement
// octets, 12 BOOLEAN as one bit, 30.5.3 an unconstrained IA5String with 8 bits a character
// aligned and 7 unaligned, 11.2 an open type as a length determinant and the complete
// encoding of its value padded to an octet; the OER octets from X.696: 16 the SEQUENCE
// preamble (one bit per OPTIONAL component, padded to an octet), 10 an unconstrained
// INTEGER as a length octet and two's-complement octets, 11 BOOLEAN TRUE as FF, 27 an
// IA5String as a length octet and its characters, 30 an open type as a length determinant
// and the complete encoding of its value; the JSON texts from X.697 (a SEQUENCE as an
// object of its present components, an open type as the JSON value of its type).
// Prints "FixedOpenTypesTest: ok" when every check holds.
import com.vyr.asn1.AbstractData;
import com.vyr.coders.Coder;
import com.vyr.coders.DecoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.json.JsonCoder;
import com.vyr.coders.json.JsonWriter;
import com.vyr.coders.oer.OerCoder;
import com.vyr.coders.per.PerCoder;
import fixed_open_types.fixedopentypes.*;
import java.nio.charset.StandardCharsets;

public class FixedOpenTypesTest {
    static int failures = 0;

    static void fail(String text) {
        ++failures;
        System.out.println("FAIL " + text);
    }

    static byte[] bytes(String hex) {
        byte[] octets = new byte[hex.length() / 2];
        for (int i = 0; i < octets.length; ++i) octets[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
        return octets;
    }

    static String hex(byte[] octets) {
        if (octets == null) return "null";
        StringBuilder text = new StringBuilder();
        for (byte b : octets) text.append(String.format("%02X", b & 0xFF));
        return text.toString();
    }

    // One rule's coder, its encodings written as text (hexadecimal octets for OER).
    interface Rule {
        Holder decode(String encoding, boolean canonical, boolean automatic) throws Exception;
        String encode(Holder value, boolean canonical) throws Exception;
        byte[] contents(AbstractData value, boolean canonical) throws Exception; // an open type's encoding
        String text(byte[] contents); // an open type's encoding as the rule's text
    }

    static <C extends Coder> C automatic(C coder, boolean on) {
        if (on)
            coder.enableOption(Coder.cAUTOMATIC_ENCDEC);
        else
            coder.disableOption(Coder.cAUTOMATIC_ENCDEC);
        return coder;
    }

    static final class Oer implements Rule {
        static OerCoder coder(boolean canonical, boolean on) {
            OerCoder coder = new OerCoder();
            coder.setCanonical(canonical);
            return automatic(coder, on);
        }
        public Holder decode(String encoding, boolean canonical, boolean on) throws Exception {
            return (Holder) new Holder().decode(coder(canonical, on), new InputBitStream(bytes(encoding)));
        }
        public String encode(Holder value, boolean canonical) throws Exception {
            OutputBitStream sink = new OutputBitStream();
            value.encode(coder(canonical, true), sink);
            return hex(sink.toByteArray());
        }
        public byte[] contents(AbstractData value, boolean canonical) throws Exception {
            OutputBitStream sink = new OutputBitStream();
            if (value instanceof Rec)
                ((Rec) value).encode(coder(canonical, true), sink);
            else
                ((Word) value).encode(coder(canonical, true), sink);
            return sink.toByteArray();
        }
        public String text(byte[] contents) {
            return hex(contents);
        }
    }

    // The variant flag selects the unaligned coder.
    static final class Per implements Rule {
        static PerCoder coder(boolean unaligned, boolean on) {
            return automatic(new PerCoder(!unaligned), on);
        }
        public Holder decode(String encoding, boolean unaligned, boolean on) throws Exception {
            return (Holder) new Holder().decode(coder(unaligned, on), new InputBitStream(bytes(encoding)));
        }
        public String encode(Holder value, boolean unaligned) throws Exception {
            OutputBitStream sink = new OutputBitStream();
            value.encode(coder(unaligned, true), sink);
            return hex(sink.toByteArray());
        }
        public byte[] contents(AbstractData value, boolean unaligned) throws Exception {
            OutputBitStream sink = new OutputBitStream();
            if (value instanceof Rec)
                ((Rec) value).encode(coder(unaligned, true), sink);
            else
                ((Word) value).encode(coder(unaligned, true), sink);
            return sink.toByteArray();
        }
        public String text(byte[] contents) {
            return hex(contents);
        }
    }

    static final class Json implements Rule {
        static JsonCoder coder(boolean on) {
            return automatic(new JsonCoder(), on);
        }
        public Holder decode(String encoding, boolean canonical, boolean on) throws Exception {
            JsonCoder coder = coder(on);
            return (Holder) new Holder().decode(coder, coder.createAsideInput(encoding.getBytes(StandardCharsets.UTF_8)));
        }
        public String encode(Holder value, boolean canonical) throws Exception {
            JsonCoder coder = coder(true);
            JsonWriter sink = coder.createAsideOutput();
            value.encode(coder, sink);
            return text(coder.saveAsByteArray(sink));
        }
        public byte[] contents(AbstractData value, boolean canonical) throws Exception {
            JsonCoder coder = coder(true);
            JsonWriter sink = coder.createAsideOutput();
            if (value instanceof Rec)
                ((Rec) value).encode(coder, sink);
            else
                ((Word) value).encode(coder, sink);
            return coder.saveAsByteArray(sink);
        }
        public String text(byte[] contents) {
            return contents == null ? "null" : new String(contents, StandardCharsets.UTF_8);
        }
    }

    static Rule rule;

    static void decodesAutomatically(String label, String encoding, boolean canonical, String word) throws Exception {
        Holder h = rule.decode(encoding, canonical, true);
        if (h.getTag() != 5) fail(label + ": tag " + h.getTag());
        AbstractData body = h.getBody().getDecodedValue();
        if (!(body instanceof Rec)) {
            fail(label + ": body decoded as " + body);
            return;
        }
        Rec rec = (Rec) body;
        if (rec.getN() != 3 || !rec.getOk()) fail(label + ": body " + rec.getN() + " " + rec.getOk());
        if (h.getBody().getEncodedValue() != null) fail(label + ": body keeps its encoding beside its value");
        if (word == null) {
            if (h.getWord() != null) fail(label + ": word present");
        } else {
            AbstractData w = h.getWord() != null ? h.getWord().getDecodedValue() : null;
            if (!(w instanceof Word) || !((Word) w).stringValue().equals(word)) {
                fail(label + ": word " + w);
                return;
            }
            h.getWord().setEncodedValue(rule.contents(w, canonical));
        }
        // The encoders write an open type's encoding: the decoded values are encoded again and
        // put back, and the whole encodes to what it was decoded from.
        h.getBody().setEncodedValue(rule.contents(rec, canonical));
        String again = rule.encode(h, canonical);
        if (!again.equals(encoding)) fail(label + ": re-encoded " + again);
    }

    static void keepsEncoding(String label, String encoding, boolean canonical, String body) throws Exception {
        Holder h = rule.decode(encoding, canonical, false);
        if (h.getBody().getDecodedValue() != null) fail(label + ": decoded with the option off");
        String kept = rule.text(h.getBody().getEncodedValue());
        if (!kept.equals(body)) fail(label + ": kept " + kept);
        String again = rule.encode(h, canonical);
        if (!again.equals(encoding)) fail(label + ": re-encoded " + again);
    }

    static void refused(String label, String encoding, boolean canonical) {
        try {
            Holder h = rule.decode(encoding, canonical, true);
            fail(label + ": decoded " + h);
        } catch (DecoderException e) {
            // the expected outcome
        } catch (Exception e) {
            fail(label + ": " + e);
        }
    }

    static void oer() throws Exception {
        rule = new Oer();
        // Holder { tag 5, body Rec { n 3, ok TRUE } }: preamble 00, tag 01 05, body 03 (01 03 FF).
        String withoutWord = "0001050301" + "03FF";
        // The same with word "hi": preamble 80, word 03 (02 68 69).
        String withWord = "8001050301" + "03FF" + "03026869";
        for (boolean canonical : new boolean[] {false, true}) {
            String variant = canonical ? "canonical" : "basic";
            decodesAutomatically(variant + " without word", withoutWord, canonical, null);
            decodesAutomatically(variant + " with word", withWord, canonical, "hi");
            keepsEncoding(variant + " option off", withoutWord, canonical, "0103FF");
            // The open type's contents end before Rec's BOOLEAN: 02 (01 03).
            refused(variant + " contents cut short", "00010502" + "0103", canonical);
            // The open type's length runs beyond the input.
            refused(variant + " length beyond the input", "00010509" + "0103FF", canonical);
            // An IA5String longer than its open type: 03 (05 68 69).
            refused(variant + " word longer than its open type", "80010503" + "0103FF" + "03056869", canonical);
        }
        // An octet left over inside the open type: basic OER skips it, canonical OER refuses it.
        Holder h = rule.decode("00010504" + "0103FF00", false, true);
        if (!(h.getBody().getDecodedValue() instanceof Rec)) fail("basic: open type with an octet left over");
        refused("canonical: open type with an octet left over", "00010504" + "0103FF00", true);
    }

    static void per() throws Exception {
        rule = new Per();
        // Aligned: preamble bit 0 padded, tag 01 05, body 03 (01 03 80); word 03 (02 68 69).
        decodesAutomatically("aligned without word", "0001050301" + "0380", false, null);
        decodesAutomatically("aligned with word", "8001050301" + "0380" + "03026869", false, "hi");
        keepsEncoding("aligned option off", "0001050301" + "0380", false, "010380");
        refused("aligned contents cut short", "00010502" + "0103", false);
        refused("aligned length beyond the input", "00010509" + "010380", false);
        // Unaligned: the same fields without padding between them, 1 + 48 bits padded;
        // word's contents 02 D1 A4 (7-bit characters 1101000 1101001, padded).
        decodesAutomatically("unaligned without word", "0082818081C000", true, null);
        decodesAutomatically("unaligned with word", "8082818081C0018168D200", true, "hi");
        keepsEncoding("unaligned option off", "0082818081C000", true, "010380");
        refused("unaligned contents cut short", "008281008180", true);
    }

    static void json() throws Exception {
        rule = new Json();
        String withoutWord = "{\"tag\":5,\"body\":{\"n\":3,\"ok\":true}}";
        String withWord = "{\"tag\":5,\"body\":{\"n\":3,\"ok\":true},\"word\":\"hi\"}";
        decodesAutomatically("without word", withoutWord, false, null);
        decodesAutomatically("with word", withWord, false, "hi");
        keepsEncoding("option off", withoutWord, false, "{\"n\":3,\"ok\":true}");
        // Rec without its BOOLEAN, a number for an IA5String, a text cut inside the open type.
        refused("body without ok", "{\"tag\":5,\"body\":{\"n\":3}}", false);
        refused("word as a number", "{\"tag\":5,\"body\":{\"n\":3,\"ok\":true},\"word\":5}", false);
        refused("text cut inside the body", "{\"tag\":5,\"body\":{\"n\":3,", false);
    }

    public static void main(String[] args) throws Exception {
        String which = args.length > 0 ? args[0] : "oer";
        if (which.equals("json"))
            json();
        else if (which.equals("per"))
            per();
        else
            oer();
        if (failures == 0) System.out.println("FixedOpenTypesTest: ok");
        System.exit(failures == 0 ? 0 : 1);
    }
}
