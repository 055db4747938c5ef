// With a real JVM, over the time-optimized classes that jalvern writes with "-toed -json"
// for X.691 A.2's personnel record (package demo.jp) and for the fixture
// json-decoders.asn (package demo.jd): the generated JSON decoders read the record's JSON
// as X.697 lays it out (and with its members in another order and with white space), and
// the value encodes back to the same text; repeated, missing and unknown members, JSON
// null for optional components, CHOICE objects, arrays and bad texts. Every broken text
// gives a value or a DecoderException, never another exception. Prints "all checks
// passed" or the failures and exits 1.
import com.vyr.asn1.*;
import com.vyr.coders.DecoderException;
import com.vyr.coders.json.JsonCoder;
import com.vyr.coders.json.JsonReader;
import com.vyr.coders.json.JsonWriter;
import com.vyr.util.ExceptionDescriptor;
import java.nio.charset.StandardCharsets;

public class JsonDecodersTest {
    private static int failures;

    static void check(boolean condition, String what) {
        if (!condition) {
            ++failures;
            System.out.println("FAILED: " + what);
        }
    }

    interface Decoder {
        AbstractData decode(JsonCoder coder, JsonReader source) throws DecoderException;
    }

    // Decodes a whole text: nothing but white space may follow the value.
    static AbstractData decode(Decoder decoder, String text) throws DecoderException {
        JsonReader source = new JsonReader(text);
        AbstractData value = decoder.decode(new JsonCoder(), source);
        if (!source.atEnd()) throw new DecoderException("text after the value at offset " + source.position());
        return value;
    }

    static String encode(AbstractData value) throws Exception {
        JsonWriter sink = new JsonWriter();
        value.getClass().getMethod("encode", JsonCoder.class, JsonWriter.class).invoke(value, new JsonCoder(), sink);
        return new String(sink.toByteArray(), StandardCharsets.UTF_8);
    }

    // The text must decode; the value encodes to `expected`.
    static AbstractData roundTrip(String what, Decoder decoder, String text, String expected) {
        try {
            AbstractData value = decode(decoder, text);
            String again = encode(value);
            check(again.equals(expected), what + ":\n  encodes back to " + again + "\n  instead of " + expected);
            return value;
        } catch (Exception e) {
            check(false, what + ": " + e);
            return null;
        }
    }

    static void refused(String what, Decoder decoder, String text, ExceptionDescriptor expected) {
        try {
            decode(decoder, text);
            check(false, what + ": decoded");
        } catch (DecoderException e) {
            check(expected == null || e.getDescriptor() == expected,
                  what + ": " + e.getMessage() + " instead of " + expected);
        } catch (RuntimeException e) {
            check(false, what + ": " + e);
        }
    }

    static void mutations(String what, Decoder decoder, String text) {
        String alphabet = "{}[]:,\"0a-n ";
        for (int i = 0; i <= text.length(); ++i) {
            tryMutant(what + " cut at " + i, decoder, text.substring(0, i));
            if (i == text.length()) break;
            for (int k = 0; k < alphabet.length(); ++k)
                tryMutant(what + " change at " + i, decoder, text.substring(0, i) + alphabet.charAt(k) + text.substring(i + 1));
            tryMutant(what + " drop at " + i, decoder, text.substring(0, i) + text.substring(i + 1));
        }
    }

    static void tryMutant(String what, Decoder decoder, String text) {
        try {
            decode(decoder, text);
        } catch (DecoderException e) {
            // refused as it should be
        } catch (Exception e) {
            check(false, what + ": " + e + " for " + text);
        }
    }

    // The record's JSON as X.697 lays it out: an object per SET and SEQUENCE with the
    // members in definition order, an array for the SEQUENCE OF, strings and a number.
    static final String RECORD = "{"
        + "\"name\":{\"givenName\":\"John\",\"initial\":\"P\",\"familyName\":\"Smith\"},"
        + "\"title\":\"Director\","
        + "\"number\":51,"
        + "\"dateOfHire\":\"19710917\","
        + "\"nameOfSpouse\":{\"givenName\":\"Mary\",\"initial\":\"T\",\"familyName\":\"Smith\"},"
        + "\"children\":["
        + "{\"name\":{\"givenName\":\"Ralph\",\"initial\":\"T\",\"familyName\":\"Smith\"},\"dateOfBirth\":\"19571111\"},"
        + "{\"name\":{\"givenName\":\"Susan\",\"initial\":\"B\",\"familyName\":\"Jones\"},\"dateOfBirth\":\"19590717\"}"
        + "]}";

    static void personnelRecord() {
        Decoder record = (c, s) -> new demo.jp.x691_a2.PersonnelRecord().decode(c, s);
        AbstractData value = roundTrip("the record", record, RECORD, RECORD);
        if (value != null) {
            demo.jp.x691_a2.PersonnelRecord r = (demo.jp.x691_a2.PersonnelRecord) value;
            check(r.number.longValue() == 51, "number 51");
            check(r.children.elements.size() == 2
                      && r.children.elements.get(0).name.givenName.stringValue().equals("Ralph"), "the children");
        }
        // Members in another order, with white space: the same value.
        String reordered = "{ \"number\" : 51 ,\n \"children\":[ {\"dateOfBirth\":\"19571111\",\"name\":"
            + "{\"familyName\":\"Smith\",\"initial\":\"T\",\"givenName\":\"Ralph\"}},"
            + "{\"name\":{\"givenName\":\"Susan\",\"initial\":\"B\",\"familyName\":\"Jones\"},\"dateOfBirth\":\"19590717\"}],"
            + "\"nameOfSpouse\":{\"givenName\":\"Mary\",\"initial\":\"T\",\"familyName\":\"Smith\"},"
            + "\"dateOfHire\":\"19710917\",\"title\":\"Director\","
            + "\"name\":{\"givenName\":\"John\",\"initial\":\"P\",\"familyName\":\"Smith\"} }";
        roundTrip("the record's members in another order", record, reordered, RECORD);
        refused("the title twice", record, RECORD.replace("\"title\":\"Director\",", "\"title\":\"Director\",\"title\":\"Boss\","),
                ExceptionDescriptor._field_repeat);
        refused("the number missing", record, RECORD.replace("\"number\":51,", ""), ExceptionDescriptor._field_omit);
        refused("an unknown member", record, RECORD.replace("\"number\":51,", "\"number\":51,\"boss\":1,"),
                ExceptionDescriptor._unknown_field);
        refused("a number with a fraction", record, RECORD.replace(":51,", ":51.5,"), null);
        refused("a number as a string", record, RECORD.replace(":51,", ":\"51\","), null);
        mutations("the record", record, RECORD);
    }

    static void fixture() {
        Decoder msg = (c, s) -> new demo.jd.json_decoders.Msg().decode(c, s);
        String msgText = "{\"name\":-5,\"ok\":true,\"colour\":\"green\",\"data\":\"0AFF\",\"nothing\":null,"
            + "\"text\":\"a\\u00e9\",\"when\":\"20240102030405Z\"}";
        String msgOut = "{\"name\":-5,\"ok\":true,\"colour\":\"green\",\"data\":\"0AFF\",\"nothing\":null,"
            + "\"text\":\"a\u00e9\",\"when\":\"20240102030405Z\"}";
        roundTrip("Msg", msg, msgText, msgOut);
        // JSON null for an optional component: absent; the optional ones left out: absent.
        String bare = "{\"name\":-5,\"ok\":true,\"colour\":\"green\",\"nothing\":null,\"text\":\"\"}";
        roundTrip("Msg with null optional members", msg,
                  "{\"name\":-5,\"data\":null,\"ok\":true,\"colour\":\"green\",\"nothing\":null,\"text\":\"\",\"when\":null}",
                  bare);
        roundTrip("Msg without optional members", msg, bare, bare);
        refused("a JSON null for a mandatory INTEGER", msg, bare.replace("-5", "null"), null);
        refused("an enumerator the type lacks", msg, bare.replace("green", "blue"), ExceptionDescriptor._not_enumerated);
        refused("odd hexadecimal digits", msg, msgText.replace("0AFF", "0AF"), null);
        refused("a mandatory member missing", msg, bare.replace("\"ok\":true,", ""), ExceptionDescriptor._field_omit);
        mutations("Msg", msg, msgText);

        Decoder opt1 = (c, s) -> new demo.jd.json_decoders.Opt1().decode(c, s);
        roundTrip("a single optional component", opt1, "{\"a\":1}", "{\"a\":1}");
        roundTrip("a single optional component absent", opt1, "{}", "{}");
        refused("another member beside the single optional one", opt1, "{\"b\":1}", ExceptionDescriptor._unknown_field);
        Decoder opt1Ext = (c, s) -> new demo.jd.json_decoders.Opt1Ext().decode(c, s);
        roundTrip("an unknown member of an extensible type skipped", opt1Ext, "{\"b\":{\"x\":[1,2]},\"a\":1}", "{\"a\":1}");

        Decoder sep = (c, s) -> new demo.jd.json_decoders.Sep().decode(c, s);
        roundTrip("(a OPTIONAL, b, c OPTIONAL) with b alone", sep, "{\"b\":2}", "{\"b\":2}");
        roundTrip("(a OPTIONAL, b, c OPTIONAL) with all", sep, "{\"c\":3,\"b\":2,\"a\":1}", "{\"a\":1,\"b\":2,\"c\":3}");
        refused("b twice", sep, "{\"b\":2,\"b\":2}", ExceptionDescriptor._field_repeat);
        refused("b missing", sep, "{\"a\":1}", ExceptionDescriptor._field_omit);

        Decoder empty = (c, s) -> new demo.jd.json_decoders.Empty().decode(c, s);
        roundTrip("an empty SEQUENCE", empty, "{ }", "{}");
        refused("a member of an empty SEQUENCE", empty, "{\"a\":1}", ExceptionDescriptor._unknown_field);
        Decoder emptyExt = (c, s) -> new demo.jd.json_decoders.EmptyExt().decode(c, s);
        roundTrip("members of an empty extensible SEQUENCE skipped", emptyExt, "{\"a\":1,\"b\":\"x\"}", "{}");

        Decoder pick = (c, s) -> new demo.jd.json_decoders.Alt().decode(c, s);
        roundTrip("a CHOICE", pick, "{\"s\":\"x\"}", "{\"s\":\"x\"}");
        refused("a CHOICE of two members", pick, "{\"s\":\"x\",\"n\":1}", ExceptionDescriptor._json_unexpected_token);
        refused("an unknown alternative", pick, "{\"z\":1}", ExceptionDescriptor._unknown_field);
        refused("an empty CHOICE object", pick, "{}", null);
        Decoder oneAlt = (c, s) -> new demo.jd.json_decoders.OneAlt().decode(c, s);
        roundTrip("a CHOICE of one alternative", oneAlt, "{\"only\":3}", "{\"only\":3}");
        refused("another alternative", oneAlt, "{\"other\":3}", ExceptionDescriptor._unknown_field);

        Decoder ints = (c, s) -> new demo.jd.json_decoders.Ints().decode(c, s);
        roundTrip("a SET OF INTEGER", ints, "[3, 1,2]", "[3,1,2]");
        roundTrip("an empty SET OF", ints, "[]", "[]");
        refused("a string in a SET OF INTEGER", ints, "[1,\"2\"]", null);
        Decoder rows = (c, s) -> new demo.jd.json_decoders.Rows().decode(c, s);
        String rowsText = "[{\"v\":1,\"p\":{\"n\":5}},{\"v\":2,\"p\":{\"s\":\"two\"}}]";
        roundTrip("a SET OF SEQUENCE", rows, rowsText, rowsText);
        mutations("Rows", rows, rowsText);

        // BIT STRING of a fixed size as a hexadecimal string, of any other size as an object
        // of value and length; REAL as a number (or "INF"), TIME and DATE as strings, an
        // open type's value kept as its JSON text.
        Decoder kinds = (c, s) -> new demo.jd.json_decoders.Kinds().decode(c, s);
        String kindsText = "{\"fixed\":\"A0F0\",\"free\":{\"value\":\"A0\",\"length\":3},\"r\":1.5,"
            + "\"t\":\"2024-01-02T03:04:05\",\"d\":\"2024-01-02\",\"any\":{\"x\":[1,2]},\"u\":\"x\\uD83D\\uDE00\"}";
        String kindsOut = kindsText.replace("\\uD83D\\uDE00", "\uD83D\uDE00");
        AbstractData k = roundTrip("BIT STRING, REAL, TIME, an open type and a UniversalString", kinds, kindsText, kindsOut);
        if (k != null) {
            demo.jd.json_decoders.Kinds v = (demo.jd.json_decoders.Kinds) k;
            check(v.fixed.getSize() == 12 && v.fixed.getBit(0) && !v.fixed.getBit(1) && v.fixed.getBit(11),
                  "the fixed-size bits 101000001111");
            check(v.free.getSize() == 3 && v.free.getBit(0) && !v.free.getBit(1) && v.free.getBit(2), "the bits 101");
            check(v.u.stringValue().codePointCount(0, v.u.stringValue().length()) == 2
                      && v.u.stringValue().codePointAt(1) == 0x1F600, "a character beyond the BMP");
        }
        roundTrip("the length before the value", kinds,
                  kindsText.replace("{\"value\":\"A0\",\"length\":3}", "{\"length\":3,\"value\":\"A0\"}"), kindsOut);
        roundTrip("REAL infinity", kinds, kindsText.replace(":1.5,", ":\"INF\","), kindsOut.replace(":1.5,", ":\"INF\","));
        refused("a fixed-size BIT STRING of another size", kinds, kindsText.replace("A0F0", "A0"), null);
        refused("bits after the length that are not zero", kinds, kindsText.replace("\"A0\",\"length\":3", "\"B0\",\"length\":3"),
                null);
        refused("a REAL that is no number", kinds, kindsText.replace(":1.5,", ":\"1.5\","), null);
        mutations("Kinds", kinds, kindsText);

        // A recursive type: nesting within the reader's bound decodes, deeper nesting is
        // refused before the stack runs out.
        Decoder chain = (c, s) -> new demo.jd.json_decoders.Chain().decode(c, s);
        for (int depth : new int[] {900, 100000}) {
            StringBuilder text = new StringBuilder("{\"c\":");
            for (int i = 0; i < depth; ++i) text.append("{\"v\":1,\"next\":");
            text.append("{\"v\":2}");
            for (int i = 0; i < depth; ++i) text.append("}");
            text.append("}");
            try {
                decode(chain, text.toString());
                check(depth == 900, "links nested " + depth + " deep decoded");
            } catch (DecoderException e) {
                check(depth != 900, "links nested " + depth + " deep: " + e.getMessage());
            } catch (Throwable e) {
                check(false, "links nested " + depth + " deep: " + e);
            }
        }

        Decoder colour = (c, s) -> demo.jd.json_decoders.Colour.Colour_red.decode(c, s);
        roundTrip("an ENUMERATED PDU", colour, "\"red\"", "\"red\"");
        refused("an unknown ENUMERATED name", colour, "\"blue\"", ExceptionDescriptor._not_enumerated);
    }

    public static void main(String[] args) {
        personnelRecord();
        fixture();
        if (failures > 0) System.exit(1);
        System.out.println("all checks passed");
    }
}
