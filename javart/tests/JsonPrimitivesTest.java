// The JSON writer, reader and coder helpers as generated coder methods use them: the
// PersonnelRecord written and read in X.697's forms, the separator and option logic of
// SEQUENCE encoders, numbers, strings with escapes and surrogate pairs, BIT STRING and
// OCTET STRING forms, REAL special values, and bad input as DecoderException only. With the
// peer vectors' file as argument, a few of its xer and jer rows are checked too.
import com.vyr.asn1.BitString;
import com.vyr.asn1.Real;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.json.JsonCoder;
import com.vyr.coders.json.JsonReader;
import com.vyr.coders.json.JsonReal;
import com.vyr.coders.json.JsonWriter;
import com.vyr.coders.xer.XerCoder;
import com.vyr.coders.xer.XerReader;
import com.vyr.coders.xer.XerReal;
import com.vyr.coders.xer.XerWriter;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

public class JsonPrimitivesTest {
    public static void main(String[] args) throws Exception {
        personnelRecord();
        separators();
        numbers();
        strings();
        binaries();
        reals();
        skipping();
        badInput();
        mutatedDocuments();
        if (args.length > 0) peerRows(Path.of(args[0]));
        Check.done("JsonPrimitivesTest");
    }

    // ---- the record, in the statement shapes of generated encoders ----

    static void name(JsonCoder coder, JsonWriter sink, String given, String initial, String family) throws Exception {
        sink.beginObject();
        sink.encodeKey("givenName");
        coder.encodeString(given, sink);
        sink.writeSeparator();
        sink.encodeKey("initial");
        coder.encodeString(initial, sink);
        sink.writeSeparator();
        sink.encodeKey("familyName");
        coder.encodeString(family, sink);
        sink.endObject();
    }

    static final String RECORD = "{\"name\":{\"givenName\":\"John\",\"initial\":\"P\",\"familyName\":\"Smith\"},"
        + "\"title\":\"Director\",\"number\":51,\"dateOfHire\":\"19710917\","
        + "\"nameOfSpouse\":{\"givenName\":\"Mary\",\"initial\":\"T\",\"familyName\":\"Smith\"},"
        + "\"children\":[{\"name\":{\"givenName\":\"Ralph\",\"initial\":\"T\",\"familyName\":\"Smith\"},\"dateOfBirth\":\"19571111\"},"
        + "{\"name\":{\"givenName\":\"Susan\",\"initial\":\"B\",\"familyName\":\"Jones\"},\"dateOfBirth\":\"19590717\"}]}";

    static void personnelRecord() throws Exception {
        JsonCoder coder = new JsonCoder();
        JsonWriter sink = new JsonWriter();
        sink.beginObject();
        sink.encodeKey("name");
        name(coder, sink, "John", "P", "Smith");
        sink.writeSeparator();
        sink.encodeKey("title");
        coder.encodeString("Director", sink);
        sink.writeSeparator();
        sink.encodeKey("number");
        coder.encodeInteger(51, sink);
        sink.writeSeparator();
        sink.encodeKey("dateOfHire");
        coder.encodeString("19710917", sink);
        sink.writeSeparator();
        sink.encodeKey("nameOfSpouse");
        name(coder, sink, "Mary", "T", "Smith");
        sink.writeSeparator();
        sink.encodeKey("children");
        sink.beginArray();
        String[][] children = {{"Ralph", "T", "Smith", "19571111"}, {"Susan", "B", "Jones", "19590717"}};
        for (int i = 0; i < children.length; ++i) {
            if (i > 0) sink.writeSeparator();
            sink.beginObject();
            sink.encodeKey("name");
            name(coder, sink, children[i][0], children[i][1], children[i][2]);
            sink.writeSeparator();
            sink.encodeKey("dateOfBirth");
            coder.encodeString(children[i][3], sink);
            sink.endObject();
        }
        sink.endArray();
        sink.endObject();
        Check.equal(RECORD, sink.toString(), "the record in JSON as X.697 writes it");

        // Decoding in the shapes of generated decoders, from a text with white space and the
        // members of the SET in another order.
        String spaced = "{ \"number\" : 51 ,\n \"title\":\"Director\", \"children\" : [ { \"dateOfBirth\": \"19571111\","
            + " \"name\": {\"familyName\":\"Smith\",\"initial\":\"T\",\"givenName\":\"Ralph\"} } ],"
            + "\"name\":{\"givenName\":\"John\",\"initial\":\"P\",\"familyName\":\"Smith\"} }";
        for (String text : new String[] {RECORD, spaced}) {
            Map<String, Object> record = decodeObjectTree(coder, new JsonReader(text));
            Check.equal(51L, record.get("number"), "number of " + text);
            Check.equal("Director", record.get("title"), "title");
            Check.equal("John", ((Map<?, ?>) record.get("name")).get("givenName"), "name.givenName");
            List<?> kids = (List<?>) record.get("children");
            Check.equal("Ralph", ((Map<?, ?>) ((Map<?, ?>) kids.get(0)).get("name")).get("givenName"), "the first child");
        }
    }

    /** A small decoder of any JSON value through the coder's calls, as generated decoders use them. */
    static Object decodeTree(JsonCoder coder, JsonReader source) throws DecoderException {
        int c = source.peek();
        if (c == '{') return decodeObjectTree(coder, source);
        if (c == '[') {
            List<Object> list = new ArrayList<>();
            coder.decodeArray(source);
            if (coder.hasMoreElements(source, true)) {
                do {
                    list.add(decodeTree(coder, source));
                } while (coder.hasMoreElements(source, false));
            }
            return list;
        }
        if (c == '"') return coder.decodeString(source);
        if (coder.isNullValue(source)) return null;
        if (c == 't' || c == 'f') return coder.decodeBoolean(source);
        return coder.decodeInteger(source);
    }

    static Map<String, Object> decodeObjectTree(JsonCoder coder, JsonReader source) throws DecoderException {
        Map<String, Object> members = new LinkedHashMap<>();
        coder.decodeObject(source);
        if (coder.hasMoreProperties(source, true)) {
            do {
                String name = coder.nextProperty(source);
                if (members.containsKey(name)) throw new DecoderException("repeated member " + name);
                members.put(name, decodeTree(coder, source));
            } while (coder.hasMoreProperties(source, false));
        }
        return members;
    }

    // ---- SEQUENCE { a INTEGER OPTIONAL, b INTEGER, c INTEGER DEFAULT 7 } in the generated shape ----

    static String encodeAbc(JsonCoder coder, Long a, long b, Long c) throws Exception {
        JsonWriter sink = new JsonWriter();
        String separator = null;
        sink.beginObject();
        if (a != null) {
            separator = ",";
            sink.encodeKey("a");
            coder.encodeInteger(a, sink);
        } else if (coder.isEncodingOfAbsentComponentsEnabled()) {
            separator = ",";
            coder.encodeAbsentComponent(sink, "a");
        }
        sink.writeSeparator(separator);
        sink.encodeKey("b");
        coder.encodeInteger(b, sink);
        if (c != null || coder.isEncodingOfImpliedValuesEnabled()) {
            if (c == null) c = 7L;
            sink.writeSeparator();
            sink.encodeKey("c");
            coder.encodeInteger(c, sink);
        } else if (coder.isEncodingOfAbsentComponentsEnabled()) {
            sink.writeSeparator();
            coder.encodeAbsentComponent(sink, "c");
        }
        sink.endObject();
        return sink.toString();
    }

    static void separators() throws Exception {
        JsonCoder plain = new JsonCoder();
        JsonCoder implied = new JsonCoder();
        implied.enableEncodingOfImpliedValues(true);
        JsonCoder absent = new JsonCoder();
        absent.enableEncodingOfAbsentComponents(true);
        Object[][] cases = {
            {plain, 1L, 2L, 3L, "{\"a\":1,\"b\":2,\"c\":3}"},
            {plain, null, 2L, null, "{\"b\":2}"},
            {plain, 1L, 2L, null, "{\"a\":1,\"b\":2}"},
            {implied, null, 2L, null, "{\"b\":2,\"c\":7}"},
            {absent, null, 2L, null, "{\"a\":null,\"b\":2,\"c\":null}"},
        };
        for (Object[] k : cases)
            Check.equal(k[4], encodeAbc((JsonCoder) k[0], (Long) k[1], (Long) k[2], (Long) k[3]), "SEQUENCE " + k[4]);
        Check.isTrue(!plain.isEncodingOfImpliedValuesEnabled() && !plain.isEncodingOfAbsentComponentsEnabled(),
                "both options are off by default");
        JsonCoder copy = new JsonCoder(absent);
        Check.isTrue(copy.isEncodingOfAbsentComponentsEnabled(), "a coder made from another keeps its options");
        Check.equal("JSON", plain.toString(), "the coder's relay identity");
        Check.isTrue(plain.toString() == JsonCoder.JSON_CODER, "toString hands back the rule constant itself");
    }

    static void numbers() throws Exception {
        Object[][] good = {
            {"0", 0L}, {"-0", 0L}, {"127", 127L}, {"-128", -128L}, {"1.0", 1L}, {"2E3", 2000L}, {"25e-1", null},
            {"9223372036854775807", Long.MAX_VALUE}, {"-9223372036854775808", Long.MIN_VALUE},
            {"9223372036854775808", null}, {"1.5", null}, {"1e99999999", null}, {"1" + "0".repeat(20000), null},
        };
        for (Object[] g : good) {
            JsonCoder coder = new JsonCoder();
            JsonReader source = new JsonReader((String) g[0]);
            if (g[1] == null)
                Check.fails(DecoderException.class, () -> coder.decodeInteger(source), "no 64-bit INTEGER: " + g[0]);
            else
                Check.equal(g[1], coder.decodeInteger(source), "INTEGER " + g[0]);
        }
        JsonCoder coder = new JsonCoder();
        Check.equal(-1L, coder.decodeUnsignedLong(new JsonReader("18446744073709551615")), "the largest unsigned value");
        Check.fails(DecoderException.class, () -> coder.decodeUnsignedLong(new JsonReader("-1")), "a negative unsigned value");
        JsonWriter sink = new JsonWriter();
        coder.encodeInteger("18446744073709551615", sink);
        Check.equal("18446744073709551615", sink.toString(), "an INTEGER given as text");
        Check.fails(EncoderException.class, () -> coder.encodeInteger("12a", new JsonWriter()), "a bad INTEGER text");
        for (String bad : new String[] {"01", "+1", "1.", ".5", "1e", "--1", "0x10", "- 1", "Infinity", "", "1e+"}) {
            Check.fails(DecoderException.class, () -> new JsonCoder().decodeInteger(new JsonReader(bad)), "bad JSON number '" + bad + "'");
        }
    }

    static void strings() throws Exception {
        JsonCoder coder = new JsonCoder();
        String[][] out = {
            {"plain", "\"plain\""},
            {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
            {"\u0000\u001f\n\t", "\"\\u0000\\u001f\\u000a\\u0009\""},
            {"\u00e9\ud83d\ude00", "\"\u00e9\ud83d\ude00\""},
        };
        for (String[] o : out) {
            JsonWriter sink = new JsonWriter();
            coder.encodeString(o[0], sink);
            Check.equal(o[1], sink.toString(), "JSON string of " + o[0]);
            Check.equal(o[0], coder.decodeString(new JsonReader(o[1])), "the string reads back: " + o[1]);
        }
        for (String lone : new String[] {"a\ud800", "\udc00b", "\ude00\ud83d"})
            Check.fails(EncoderException.class, () -> coder.encodeString(lone, new JsonWriter()), "half of a surrogate pair");
        JsonWriter universal = new JsonWriter();
        coder.encodeUniversalString(new int[] {'a', 0x1F600, 0x10FFFF}, universal);
        Check.equal("\"a\ud83d\ude00\udbff\udfff\"", universal.toString(), "code points beyond U+FFFF as surrogate pairs");
        Check.fails(EncoderException.class, () -> coder.encodeUniversalString(new int[] {0xD800}, new JsonWriter()), "a surrogate code point");
        Check.isTrue(Arrays.equals(new int[] {'a', 0x1F600},
                coder.decodeUniversalString(new JsonReader("\"a\\ud83d\\uDE00\""))), "an escaped surrogate pair is one character");
        String[][] escapes = {
            {"\"\\b\\f\\n\\r\\t\\/\"", "\b\f\n\r\t/"},
            {"\"\\u00e9\\u1010\"", "\u00e9\u1010"},
        };
        for (String[] e : escapes) Check.equal(e[1], coder.decodeString(new JsonReader(e[0])), "escapes of " + e[0]);
        for (String bad : new String[] {"\"\\ud83d\"", "\"\\ude00\"", "\"\\ud83d\\u0041\"", "\"\\x\"", "\"\\u12\"",
                "\"\\u12G4\"", "\"cut", "\"tab\there\"", "plain", "\"\\"}) {
            Check.fails(DecoderException.class, () -> coder.decodeString(new JsonReader(bad)), "bad string " + bad);
        }
    }

    static void binaries() throws Exception {
        JsonCoder coder = new JsonCoder();
        Object[][] bits = {
            {new byte[] {(byte) 0x80}, 1, -1, "{\"value\":\"80\",\"length\":1}"},
            {new byte[] {(byte) 0x4F}, 4, -1, "{\"value\":\"40\",\"length\":4}"},
            {new byte[] {}, 0, -1, "{\"value\":\"\",\"length\":0}"},
            {new byte[] {(byte) 0xA5, (byte) 0xFF}, 12, 12, "\"A5F0\""},
            {new byte[] {(byte) 0x01, (byte) 0x02}, 16, 16, "\"0102\""},
        };
        for (Object[] b : bits) {
            JsonWriter sink = new JsonWriter();
            coder.encodeBitString((byte[]) b[0], (Integer) b[1], (Integer) b[2], sink);
            Check.equal(b[3], sink.toString(), "BIT STRING of " + b[1] + " bits, size " + b[2]);
            BitString back = coder.decodeBitString((Integer) b[2], new JsonReader((String) b[3]));
            Check.equal(new BitString((byte[]) b[0], (Integer) b[1]), back, "the BIT STRING reads back: " + b[3]);
        }
        BitString filled = new BitString(new byte[] {1, 2, 3});
        coder.decodeBitString(-1, new JsonReader("{ \"length\" : 1, \"value\" : \"80\" }"), filled);
        Check.equal(new BitString(new byte[] {(byte) 0x80}, 1), filled, "members in either order, into the object");
        Check.fails(EncoderException.class, () -> coder.encodeBitString(new byte[1], 7, 8, new JsonWriter()), "a size that differs");
        Check.fails(EncoderException.class, () -> coder.encodeBitString(new byte[1], 9, -1, new JsonWriter()), "bits beyond the octets");
        String[] badBits = {"{\"value\":\"80\"}", "{\"value\":\"80\",\"length\":9}", "{\"value\":\"81\",\"length\":1}",
            "{\"value\":\"80\",\"length\":1,\"x\":1}", "{\"value\":\"8\",\"length\":1}", "{\"value\":\"80\",\"length\":-1}",
            "\"80\""};
        for (String bad : badBits)
            Check.fails(DecoderException.class, () -> coder.decodeBitString(-1, new JsonReader(bad)), "bad BIT STRING " + bad);
        Check.fails(DecoderException.class, () -> coder.decodeBitString(12, new JsonReader("\"A5F1\"")), "nonzero bits after a fixed size");

        JsonWriter sink = new JsonWriter();
        coder.encodeOctetString(new byte[] {0x00, (byte) 0xAB, 0x7f}, sink);
        Check.equal("\"00AB7F\"", sink.toString(), "OCTET STRING as hexadecimal digits");
        Check.isTrue(Arrays.equals(new byte[] {0x00, (byte) 0xAB, 0x7f}, coder.decodeOctetString(new JsonReader("\"00ab7F\""))),
                "hexadecimal digits of either case");
        for (String bad : new String[] {"\"0\"", "\"0G\"", "\"0 1\"", "12"})
            Check.fails(DecoderException.class, () -> coder.decodeOctetString(new JsonReader(bad)), "bad OCTET STRING " + bad);

        Check.isTrue(Arrays.equals(new long[] {1, 2, 840, 113549},
                coder.decodeObjectIdentifierArcs(new JsonReader("\"1.2.840.113549\""), false)), "OBJECT IDENTIFIER arcs");
        Check.isTrue(Arrays.equals(new byte[] {0x2A, (byte) 0x86, 0x48, (byte) 0x86, (byte) 0xF7, 0x0D},
                coder.decodeObjectIdentifier(new JsonReader("\"1.2.840.113549\""), false)), "the contents octets of 1.2.840.113549");
        Check.isTrue(Arrays.equals(new byte[] {(byte) 0x88, 0x37, 0x03},
                coder.decodeObjectIdentifier(new JsonReader("\"2.999.3\""), false)), "2.999 joins to the arc 1079");
        Check.isTrue(Arrays.equals(new byte[] {0x05, (byte) 0x81, 0x00},
                coder.decodeObjectIdentifier(new JsonReader("\"5.128\""), true)), "a RELATIVE-OID keeps its first arc");
        JsonWriter oid = new JsonWriter();
        coder.encodeObjectIdentifier(new com.vyr.asn1.ObjectIdentifier(new long[] {1, 2, 30}), oid);
        Check.equal("\"1.2.30\"", oid.toString(), "an OBJECT IDENTIFIER as its dotted text");
        JsonWriter latin = new JsonWriter();
        latin.encodeOctetString("caf\u00e9");
        Check.equal("\"caf\u00e9\"", latin.toString(), "an 8-bit string");
        Check.fails(EncoderException.class, () -> new JsonWriter().encodeOctetString("\u20ac"), "a character beyond an octet");
        Check.fails(DecoderException.class, () -> coder.decodeString8(new JsonReader("\"\\u20ac\"")), "an escape beyond an octet");
        for (String bad : new String[] {"\"1\"", "\"3.1\"", "\"1.40\"", "\"1..2\"", "\"1.02\"", "\"1.2.\"", "\"1.99999999999999999999\""})
            Check.fails(DecoderException.class, () -> coder.decodeObjectIdentifier(new JsonReader(bad), false), "bad OBJECT IDENTIFIER " + bad);
    }

    static void reals() throws Exception {
        Object[][] forms = {
            {1.0, "1.0"}, {-2.5, "-2.5"}, {0.0, "0"}, {-0.0, "\"-0\""}, {1e300, "1.0E300"},
            {Double.POSITIVE_INFINITY, "\"INF\""}, {Double.NEGATIVE_INFINITY, "\"-INF\""}, {Double.NaN, "\"NaN\""},
        };
        for (Object[] f : forms) {
            JsonWriter sink = new JsonWriter();
            JsonReal.encode(new JsonCoder(), new Real((Double) f[0]), sink);
            Check.equal(f[1], sink.toString(), "REAL " + f[0]);
            Real back = new Real();
            JsonReal.decode(new JsonCoder(), new JsonReader((String) f[1]), back);
            Check.equal(Double.doubleToLongBits((Double) f[0]), Double.doubleToLongBits(back.doubleValue()), "REAL reads back " + f[1]);
        }
        Check.equal(2000.0, JsonReal.decode(new JsonCoder(), new JsonReader("2e3")), "an exponent form");
        JsonCoder coder = new JsonCoder();
        Object[][] decimals = {
            {new com.vyr.asn1.DecimalReal("123.450"), "123.450"}, {new com.vyr.asn1.DecimalReal("0.000"), "0"},
            {new com.vyr.asn1.DecimalReal(Double.NEGATIVE_INFINITY), "\"-INF\""},
        };
        for (Object[] d : decimals) {
            JsonWriter sink = new JsonWriter();
            JsonReal.encodeDecimalReal(coder, (com.vyr.asn1.DecimalReal) d[0], 1, sink);
            Check.equal(d[1], sink.toString(), "decimal REAL " + d[1]);
        }
        Object[][] mixed = {{"2.50", "2.50"}, {"-0.0", "\"-0\""}, {"1e2", "1e2"}};
        for (Object[] m : mixed) {
            JsonWriter sink = new JsonWriter();
            JsonReal.encodeMixedReal(coder, new com.vyr.asn1.MixedReal((String) m[0]), 2, sink);
            Check.equal(m[1], sink.toString(), "mixed REAL given as " + m[0]);
        }
        com.vyr.asn1.MixedReal kept = new com.vyr.asn1.MixedReal();
        JsonReal.decodeReal(coder, new JsonReader("12.5000"), 6, kept);
        Check.equal("12.5000", kept.getDecimal(), "a mixed REAL keeps the number's text");
        Check.equal(12.5, kept.doubleValue(), "and its value");
        com.vyr.asn1.MixedReal special = new com.vyr.asn1.MixedReal();
        JsonReal.decodeReal(coder, new JsonReader("\"NaN\""), 6, special);
        Check.isTrue(Double.isNaN(special.doubleValue()), "a mixed REAL's special value");
        Check.equal(-1.5, JsonReal.decodeBinaryReal(coder, 0, new JsonReader("-1.5")), "a binary REAL");
        Check.fails(EncoderException.class, () -> JsonReal.encodeBinaryReal(coder, new Real(1), 3, new JsonWriter()), "an unknown form code");
        for (String bad : new String[] {"\"inf\"", "\"Infinity\"", "1.", "NaN", "true", "1e400", "-1e309"})
            Check.fails(DecoderException.class, () -> JsonReal.decode(new JsonCoder(), new JsonReader(bad)), "bad REAL " + bad);
    }

    static void skipping() throws Exception {
        JsonCoder coder = new JsonCoder();
        JsonReader source = new JsonReader("{\"unknown\": {\"x\": [1, \"]\", {\"y\": null}], \"z\": true}, \"known\": 5}");
        coder.decodeObject(source);
        Check.isTrue(coder.hasMoreProperties(source, true), "a first member");
        Check.equal("unknown", coder.nextProperty(source), "its name");
        coder.skipValue(source);
        Check.isTrue(coder.hasMoreProperties(source, false), "a second member after the skipped value");
        Check.equal("known", coder.nextProperty(source), "the member after the skipped one");
        Check.equal(5L, coder.decodeInteger(source), "its value");
        Check.isTrue(!coder.hasMoreProperties(source, false), "the end of the object");
        Check.isTrue(source.atEnd(), "nothing is left");
        JsonReader raw = new JsonReader(" [1, {\"a\": \"b\"}] , 2");
        Check.equal("[1, {\"a\": \"b\"}]", new String(coder.captureRawValue(raw), StandardCharsets.UTF_8), "a value's text as it stands");
        com.vyr.asn1.OpenType open = new com.vyr.asn1.OpenType();
        com.vyr.coders.json.JsonOpenType.decode(coder, new JsonReader("{\"Inner\": [true, null]} ,"), open);
        Check.equal("{\"Inner\": [true, null]}", new String(open.getEncodedValue(), StandardCharsets.UTF_8), "an open type's value kept as text");
        JsonWriter openSink = new JsonWriter();
        openSink.beginArray();
        com.vyr.coders.json.JsonOpenType.encode(coder, open, openSink);
        openSink.endArray();
        Check.equal("[{\"Inner\": [true, null]}]", openSink.toString(), "and written as it stands");
        // A contained value: encoded apart, kept as octets, read back through its own reader.
        JsonWriter aside = coder.createAsideOutput();
        aside.beginObject();
        aside.encodeKey("caf\u00e9");
        coder.encodeInteger(-7, aside);
        aside.endObject();
        byte[] contained = coder.saveAsByteArray(aside);
        Check.isTrue(Arrays.equals("{\"caf\u00e9\":-7}".getBytes(StandardCharsets.UTF_8), contained), "the contained value's UTF-8 octets");
        Check.equal(Map.of("caf\u00e9", -7L), decodeObjectTree(coder, coder.createAsideInput(contained)), "and read back");
        JsonReader nulls = new JsonReader("null nullx");
        Check.isTrue(coder.isNullValue(nulls), "null");
        Check.isTrue(!coder.isNullValue(nulls), "nullx is no null");
        StringBuilder deep = new StringBuilder();
        for (int i = 0; i <= JsonReader.MAX_DEPTH + 1; ++i) deep.append('[');
        Check.fails(DecoderException.class, () -> coder.skipValue(new JsonReader(deep.toString())), "nesting beyond the bound");
    }

    static void badInput() {
        String[] documents = {
            "", "{", "{\"a\"", "{\"a\":", "{\"a\":1", "{\"a\":1,}", "{\"a\" 1}", "{a:1}", "[1,]", "[1 2]", "{\"a\":1]",
            "[", "tru", "nul", "{\"a\":\"x}", "{\"a\":01}", "\"\\uZZZZ\"", "{\"a\":1}}",
        };
        for (String doc : documents) {
            Check.fails(DecoderException.class, () -> {
                JsonReader source = new JsonReader(doc);
                decodeTree(new JsonCoder(), source);
                if (!source.atEnd()) throw new DecoderException("text after the value");
            }, "bad JSON " + doc);
        }
        Check.fails(DecoderException.class, () -> new JsonCoder().decodeObject(null), "no reader");
    }

    /** Every cut and many one-character changes of the record give a value or a DecoderException. */
    static void mutatedDocuments() {
        char[] replacements = {'{', '}', '[', ']', ',', ':', '"', '\\', 'u', '-', '0', 'e', '.', ' ', '\u0000'};
        List<String> mutants = new ArrayList<>();
        for (int cut = 0; cut < RECORD.length(); ++cut) mutants.add(RECORD.substring(0, cut));
        for (int at = 0; at < RECORD.length(); at += 2)
            for (char r : replacements) mutants.add(RECORD.substring(0, at) + r + RECORD.substring(at + 1));
        int others = 0;
        for (String mutant : mutants) {
            try {
                JsonReader source = new JsonReader(mutant);
                decodeTree(new JsonCoder(), source);
                new JsonCoder().skipValue(new JsonReader(mutant));
                JsonReal.decode(new JsonCoder(), new JsonReader(mutant.substring(mutant.length() / 2)));
            } catch (DecoderException expected) {
                // bad input, reported as such
            } catch (Throwable other) {
                if (++others <= 3) Check.fail("a mutated document threw " + other + ": " + mutant);
            }
        }
        Check.equal(0, others, "mutated documents that threw anything but a DecoderException");
    }

    // ---- peer rows ----

    static Map<String, String> row(String line) throws DecoderException {
        Map<String, String> fields = new LinkedHashMap<>();
        JsonCoder coder = new JsonCoder();
        JsonReader source = new JsonReader(line);
        coder.decodeObject(source);
        if (coder.hasMoreProperties(source, true)) {
            do {
                String name = coder.nextProperty(source);
                if (source.peek() == '"') fields.put(name, coder.decodeString(source));
                else coder.skipValue(source);
            } while (coder.hasMoreProperties(source, false));
        }
        return fields;
    }

    static String rowText(List<Map<String, String>> rows, String rules, String type, String value) {
        for (Map<String, String> r : rows) {
            if (rules.equals(r.get("rules")) && type.equals(r.get("type")) && value.equals(r.get("value"))) {
                String hex = r.get("hex");
                byte[] octets = new byte[hex.length() / 2];
                for (int i = 0; i < octets.length; ++i) octets[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
                return new String(octets, StandardCharsets.UTF_8);
            }
        }
        Check.fail("no peer row " + rules + " " + type + " " + value);
        return "";
    }

    /** XER text compared as the vectors' README asks: white space between tags and the empty-element forms. */
    static String normalizedXml(String xml) throws DecoderException {
        StringBuilder out = new StringBuilder();
        XerReader reader = new XerReader(xml);
        for (XerReader.Token t = reader.next(); t.kind != XerReader.END_OF_INPUT; t = reader.next()) {
            if (t.kind == XerReader.TEXT) {
                if (!t.value.trim().isEmpty()) out.append("T(").append(t.value).append(')');
            } else if (t.kind == XerReader.EMPTY_ELEMENT) {
                out.append("E(").append(t.value).append(')');
            } else {
                out.append(t.kind == XerReader.START_TAG ? "S(" : "/(").append(t.value).append(')');
            }
        }
        return out.toString().replaceAll("S\\(([^)]*)\\)/\\(\\1\\)", "E($1)");
    }

    static void peerRows(Path file) throws Exception {
        if (!Files.exists(file)) {
            System.out.println("the peer vectors are not present (" + file + "): their rows are not checked");
            return;
        }
        List<Map<String, String>> rows = new ArrayList<>();
        for (String line : Files.readAllLines(file, StandardCharsets.UTF_8))
            if (line.contains("\"xer\"") || line.contains("\"jer\"")) rows.add(row(line));

        // xer rows, encoded with the primitives that generated code calls.
        XerCoder x = new XerCoder();
        XerWriter w1 = new XerWriter();
        w1.startTag("Integer");
        w1.write(Long.toString(-128));
        w1.endTag("Integer");
        Check.equal(normalizedXml(rowText(rows, "xer", "Integer", "-128")), normalizedXml(w1.toString()), "xer row Integer -128");
        XerWriter w2 = new XerWriter();
        w2.startTag("A");
        x.encodeOctetString(new byte[] {0x01, 0x23}, w2);
        w2.endTag("A");
        Check.equal(normalizedXml(rowText(rows, "xer", "A", "'0123'H")), normalizedXml(w2.toString()), "xer row '0123'H");
        XerWriter w3 = new XerWriter();
        w3.startTag("A");
        x.encodeString("a\u1010c", w3);
        w3.endTag("A");
        Check.equal(normalizedXml(rowText(rows, "xer", "A", "\"a\u1010c\"")), normalizedXml(w3.toString()), "xer row with a reference");
        XerWriter w4 = new XerWriter();
        w4.startTag("D");
        x.newline(w4);
        w4.emptyElement("true");
        w4.endTag("D");
        Check.equal(normalizedXml(rowText(rows, "xer", "D", "{ TRUE }")), normalizedXml(w4.toString()), "xer row { TRUE }");
        XerWriter w5 = new XerWriter();
        w5.startTag("A");
        x.indent();
        x.newline(w5);
        w5.startTag("a");
        x.indent();
        x.newline(w5);
        w5.startTag("b");
        x.indent();
        x.newline(w5);
        w5.emptyElement("true");
        x.undent();
        x.newline(w5);
        w5.endTag("b");
        x.newline(w5);
        w5.startTag("c");
        w5.write("5");
        w5.endTag("c");
        x.undent();
        x.newline(w5);
        w5.endTag("a");
        x.undent();
        x.newline(w5);
        w5.endTag("A");
        Check.equal(normalizedXml(rowText(rows, "xer", "A", "{ a { b TRUE, c 5 } }")), normalizedXml(w5.toString()),
                "the indented xer row, laid out by the coder");
        Check.isTrue(w5.toString().contains("\n    <b>\n      <true/>"), "nested levels indented: " + w5);
        XerReader indented = new XerReader(rowText(rows, "xer", "A", "{ a { b TRUE, c 5 } }"));
        XerCoder d = new XerCoder();
        Check.equal("A", d.decodeStartTag(indented), "the indented row's PDU element");
        Check.equal("a", d.decodeTag(indented), "its component a");
        Check.equal("b", d.decodeTag(indented), "then b");
        Check.isTrue(d.decodeBoolean(indented), "b is TRUE");
        d.decodeEndTag(indented, "b");
        Check.equal("c", d.decodeTag(indented), "then c");
        Check.equal("5", d.getString(indented), "c is 5");
        d.decodeEndTag(indented, "c");
        d.decodeEndTag(indented, "a");
        d.decodeEndTag(indented, "A");
        for (String[] r : new String[][] {{"10.0E0", "10"}, {"0.31E0", "0.31"}, {"2000.0E0", "2000"}, {"-2E0", "-2"}}) {
            XerReader source = new XerReader(rowText(rows, "xer", "A", r[0]));
            XerCoder coder = new XerCoder();
            coder.decodeTag(source);
            Check.equal(Double.parseDouble(r[1]), XerReal.decode(coder, source), "xer REAL row " + r[0] + " by value");
        }

        // jer rows.
        JsonCoder j = new JsonCoder();
        JsonWriter s1 = new JsonWriter();
        j.encodeBitString(new byte[] {(byte) 0x80}, 1, -1, s1);
        Check.equal(rowText(rows, "jer", "Bitstring", "'1'B"), s1.toString(), "jer row '1'B");
        JsonWriter s2 = new JsonWriter();
        j.encodeBitString(new byte[] {0x40}, 4, -1, s2);
        Check.equal(rowText(rows, "jer", "A", "'0100'B"), s2.toString(), "jer row '0100'B");
        JsonWriter s3 = new JsonWriter();
        j.encodeOctetString(new byte[] {0}, s3);
        Check.equal(rowText(rows, "jer", "Octetstring", "'00'H"), s3.toString(), "jer row '00'H");
        JsonWriter s4 = new JsonWriter();
        JsonReal.encode(j, Double.NEGATIVE_INFINITY, s4);
        Check.equal(rowText(rows, "jer", "A", "MINUS-INFINITY"), s4.toString(), "jer row MINUS-INFINITY");
        Check.equal(1.0, JsonReal.decode(j, new JsonReader(rowText(rows, "jer", "A", "1.0E0"))), "jer REAL row 1.0E0 by value");
        Check.equal(-128L, j.decodeInteger(new JsonReader(rowText(rows, "jer", "Integer", "-128"))), "jer row Integer -128");
        Map<String, Object> seq = decodeObjectTree(j, new JsonReader(rowText(rows, "jer", "Sequence2", "{ a 1 }")));
        Check.equal(Map.of("a", 1L), seq, "jer row Sequence2 { a 1 }");
    }
}
