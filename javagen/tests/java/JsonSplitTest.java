// The JSON decoders of testdata/java/json-split.asn, written with and without
// -limitmethodsize 100: the long SEQUENCE, SET and CHOICE types read the same texts (members
// in any order, JSON null for an optional member, members met in every split-off method) to
// the same values, and refuse the same faults; their encoders, split the same way, write the
// same values back to the same texts (separators decided at run time across the methods).
// Each line printed is a case and its outcome, the value encoded back to X.697 JSON or the
// failure; the test runs the program over both trees and compares the lines. Exits with 1 when a case does not end as it must.
import com.vyr.asn1.AbstractData;
import com.vyr.coders.DecoderException;
import com.vyr.coders.json.JsonCoder;
import com.vyr.coders.json.JsonReader;
import com.vyr.coders.json.JsonWriter;
import java.lang.reflect.InvocationTargetException;

public class JsonSplitTest {
    static int failures = 0;

    static final String LONG = "{\"a1\":1,\"a2\":true,\"a3\":\"x\",\"a4\":\"0A\",\"a5\":\"green\",\"a6\":[1,2],"
            + "\"a7\":{\"p\":3,\"q\":false},\"a8\":null,\"a9\":9,\"a10\":false,\"a11\":\"k\",\"a12\":\"FF\",\"a13\":\"blue\","
            + "\"a14\":[],\"a15\":{\"p\":4},\"a16\":null,\"a17\":-17,\"a18\":true,\"a19\":\"s\",\"a20\":\"\",\"a21\":\"red\","
            + "\"a22\":[22],\"a23\":{\"p\":23},\"a24\":null}";
    // The mandatory members alone.
    static final String LONG_SHORT = "{\"a1\":1,\"a2\":true,\"a4\":\"0A\",\"a5\":\"green\",\"a7\":{\"p\":3},\"a8\":null,"
            + "\"a10\":false,\"a11\":\"k\",\"a13\":\"blue\",\"a14\":[],\"a16\":null,\"a17\":-17,\"a19\":\"s\",\"a20\":\"\","
            + "\"a22\":[22],\"a23\":{\"p\":23}}";
    static final String SET = "{\"b1\":1,\"b2\":true,\"b3\":\"x\",\"b4\":\"0A\",\"b5\":\"green\",\"b6\":[1,2],"
            + "\"b7\":{\"p\":3,\"q\":false},\"b8\":null,\"b9\":9,\"b10\":false,\"b11\":\"k\",\"b12\":\"FF\",\"b13\":\"blue\","
            + "\"b14\":[],\"b15\":{\"p\":4},\"b16\":null,\"b17\":-17,\"b18\":true,\"b19\":\"s\",\"b20\":\"\",\"x1\":31}";

    // The members of an object text in the opposite order.
    static String reversed(String object) {
        java.util.List<String> members = new java.util.ArrayList<>();
        int depth = 0, start = 1;
        boolean quoted = false;
        for (int i = 1; i < object.length() - 1; ++i) {
            char c = object.charAt(i);
            if (c == '"') quoted = !quoted;
            else if (!quoted && (c == '{' || c == '[')) ++depth;
            else if (!quoted && (c == '}' || c == ']')) --depth;
            else if (!quoted && depth == 0 && c == ',') {
                members.add(object.substring(start, i));
                start = i + 1;
            }
        }
        members.add(object.substring(start, object.length() - 1));
        java.util.Collections.reverse(members);
        return "{" + String.join(",", members) + "}";
    }

    // Decodes the text as the type and encodes the value back; the outcome as a line.
    static String outcome(String type, String text) {
        try {
            Class<?> cls = Class.forName("json_split.jsonsplit." + type);
            AbstractData value = (AbstractData) cls.getConstructor().newInstance();
            // Open types are decoded as the types their keys select.
            JsonCoder coder = new JsonCoder();
            coder.enableOption(com.vyr.coders.Coder.cAUTOMATIC_ENCDEC);
            try {
                value = (AbstractData) cls.getMethod("decode", JsonCoder.class, JsonReader.class)
                        .invoke(value, coder, new JsonReader(text));
                String held = "";
                try {
                    // What an open type holds: the value decoded (whose JSON the open type's
                    // encoder takes as its text) or its text alone.
                    com.vyr.asn1.AbstractOpenType open = (com.vyr.asn1.AbstractOpenType) cls.getField("val").get(value);
                    AbstractData decoded = open.getDecodedValue();
                    held = decoded != null ? " [" + decoded.getClass().getSimpleName() + "]" : " [text]";
                    if (decoded != null) {
                        JsonWriter inner = new JsonWriter();
                        decoded.getClass().getMethod("encode", JsonCoder.class, JsonWriter.class).invoke(decoded, coder, inner);
                        open.setEncodedValue(inner.toByteArray());
                    }
                } catch (NoSuchFieldException e) {
                    // no open type
                }
                JsonWriter sink = new JsonWriter();
                cls.getMethod("encode", JsonCoder.class, JsonWriter.class).invoke(value, coder, sink);
                return sink.toString() + held;
            } catch (InvocationTargetException e) {
                Throwable cause = e.getCause();
                return (cause instanceof DecoderException ? "refused: " : "FAILED with another exception: ")
                        + cause.getMessage();
            }
        } catch (Exception e) {
            return "FAILED: " + e;
        }
    }

    // One case: its outcome is printed; it must be the text given, or a refusal when none is.
    static void check(String label, String type, String text, String expected) {
        String got = outcome(type, text);
        System.out.println(label + ": " + got);
        boolean good = expected != null ? got.equals(expected) : got.startsWith("refused: ");
        if (!good) {
            System.out.println("FAILED: " + label + " should be " + (expected != null ? expected : "refused"));
            ++failures;
        }
    }

    public static void main(String[] args) {
        check("sequence in order", "Long_", LONG, LONG);
        check("sequence in reverse order", "Long_", reversed(LONG), LONG);
        check("sequence without its optional members", "Long_", reversed(LONG_SHORT), LONG_SHORT);
        check("sequence with null for its optional members", "Long_",
                LONG_SHORT.replace("\"a2\":true", "\"a2\":true,\"a3\":null").replace("}}", "},\"a24\":null}"),
                LONG_SHORT.replace("}}", "},\"a24\":null}"));
        check("sequence with a member twice", "Long_", LONG.replace("\"a20\":\"\"", "\"a20\":\"\",\"a20\":\"01\""), null);
        check("sequence with a member twice, far apart", "Long_", LONG.replace("{\"a1\":1", "{\"a1\":1,\"a23\":{\"p\":1}"),
                null);
        check("sequence without a mandatory member", "Long_", LONG.replace(",\"a23\":{\"p\":23}", ""), null);
        check("sequence without its first member", "Long_", LONG.replace("\"a1\":1,", ""), null);
        check("sequence with an unknown member", "Long_", LONG.replace("\"a24\":null", "\"a24\":null,\"zz\":1"), null);
        check("sequence with a bad value late", "Long_", LONG.replace("\"a21\":\"red\"", "\"a21\":\"pink\""), null);
        check("set in order", "LongExt", SET, SET);
        check("set in reverse order", "LongExt", reversed(SET), SET);
        check("set with an unknown member", "LongExt", SET.replace("\"x1\":31", "\"zz\":[1,{\"y\":2}],\"x1\":31"), SET);
        check("set without its extension", "LongExt", SET.replace(",\"x1\":31", ""), SET.replace(",\"x1\":31", ""));
        check("set with the extension twice", "LongExt", SET.replace("\"x1\":31", "\"x1\":31,\"x1\":32"), null);
        String[][] alternatives = {{"1", "5"}, {"4", "\"AB\""}, {"5", "\"red\""}, {"8", "null"}, {"9", "-9"},
                {"12", "\"\""}, {"14", "[3,4]"}, {"15", "{\"p\":1,\"q\":true}"}, {"16", "null"}};
        for (String[] a : alternatives) {
            check("choice c" + a[0], "Pick", "{\"c" + a[0] + "\":" + a[1] + "}", "{\"c" + a[0] + "\":" + a[1] + "}");
            check("extensible choice d" + a[0], "PickExt", "{\"d" + a[0] + "\":" + a[1] + "}",
                    "{\"d" + a[0] + "\":" + a[1] + "}");
        }
        StringBuilder members = new StringBuilder();
        for (int i = 1; i <= 20; ++i) members.append(",\"r").append(i).append("\":").append(i % 2 == 1 ? "" + i : "\"" + i + "\"");
        String related = "{\"id\":2" + members + ",\"val\":\"hi\"}";
        check("open type decoded in a split-off method", "Related", related, related + " [Text]");
        check("open type of the other object", "Related", related.replace("\"id\":2", "\"id\":1").replace("\"hi\"", "true"),
                related.replace("\"id\":2", "\"id\":1").replace("\"hi\"", "true") + " [Flag]");
        check("open type of the wrong type for its key", "Related", related.replace("\"hi\"", "true"), null);
        check("open type of a key without object", "Related", related.replace("\"id\":2", "\"id\":3"),
                related.replace("\"id\":2", "\"id\":3") + " [text]");
        // Optional members first: the separator before a member depends on what was written
        // before it, in the value method or an earlier split-off method.
        String sparse = "{\"s1\":1,\"s2\":true,\"s3\":\"c\",\"s4\":-4,\"s5\":false,\"s6\":\"f\",\"s7\":7,\"s8\":true,"
                + "\"s9\":\"i\",\"s10\":10,\"s11\":false,\"s12\":12}";
        String[][] sparseRows = {
                {"all members", sparse},
                {"the mandatory member alone", "{\"s10\":10}"},
                {"a first member before the split", "{\"s1\":1,\"s10\":10}"},
                {"an optional member after the split first", "{\"s9\":\"i\",\"s10\":10}"},
                {"members on both sides of the split", "{\"s2\":true,\"s7\":7,\"s10\":10,\"s12\":12}"},
                {"the last member after the mandatory one", "{\"s10\":10,\"s11\":false,\"s12\":12}"}};
        for (String[] r : sparseRows) {
            check("sparse sequence, " + r[0], "Sparse", r[1], r[1]);
            check("sparse sequence in reverse order, " + r[0], "Sparse", reversed(r[1]), r[1]);
        }
        check("sparse sequence without its mandatory member", "Sparse", "{\"s1\":1,\"s12\":12}", null);
        check("choice of an unknown alternative", "Pick", "{\"zz\":1}", null);
        check("choice of two members", "Pick", "{\"c16\":null,\"c1\":1}", null);
        check("extensible choice of two members", "PickExt", "{\"d16\":null,\"d1\":1}", null);
        System.out.println(failures == 0 ? "ok" : failures + " failures");
        System.exit(failures == 0 ? 0 : 1);
    }
}
