// Runs the XER and JSON methods that jalvern -toed writes for the xer and jer rows of the
// peer vectors (an independent implementation's texts). Each line of the list named on the
// command line is "<name>\t<rules>\t<class>\t<field>\t<hex>", and "\t<PDU class>" when the
// value's own class has no public coder methods: the static field of the module class holds
// the row's value. The value must encode to a text equal to the row's, the row's text must
// decode to a value equal to the row's value, and that value encode to the row's text again.
// Texts are compared as documents: XER after removing white space that stands alone between
// tags, with <a/>, <a /> and <a></a> the same, character references read as their characters
// and element contents that are numbers compared by value (REAL); JSON as parsed values,
// objects as unordered maps and numbers by value. Prints one line per failure and
// "TextPeerRows: <n> rows passed", and exits 1 after any failure.
import com.vyr.asn1.AbstractData;
import com.vyr.coders.json.JsonCoder;
import com.vyr.coders.json.JsonReader;
import com.vyr.coders.json.JsonWriter;
import com.vyr.coders.xer.XerCoder;
import com.vyr.coders.xer.XerReader;
import com.vyr.coders.xer.XerWriter;
import java.lang.reflect.InvocationTargetException;
import java.math.BigDecimal;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

public class TextPeerRows {
    static String text(String hex) {
        byte[] bytes = new byte[hex.length() / 2];
        for (int i = 0; i < bytes.length; ++i)
            bytes[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
        return new String(bytes, StandardCharsets.UTF_8);
    }

    // ---- XER documents as token lists ----

    static List<String> tokens(String document) throws Exception {
        XerReader reader = new XerReader(document);
        List<String> list = new ArrayList<>();
        StringBuilder pending = null;
        for (;;) {
            XerReader.Token t = reader.next();
            if (t.kind == XerReader.TEXT) {
                if (pending == null) pending = new StringBuilder();
                pending.append(t.value);
                continue;
            }
            if (pending != null) {
                if (!pending.toString().trim().isEmpty()) list.add("T:" + pending);
                pending = null;
            }
            if (t.kind == XerReader.END_OF_INPUT) return list;
            if (t.kind == XerReader.START_TAG || t.kind == XerReader.EMPTY_ELEMENT) list.add("S:" + t.value);
            if (t.kind == XerReader.END_TAG || t.kind == XerReader.EMPTY_ELEMENT) list.add("E:" + t.value);
        }
    }

    static boolean sameToken(String a, String b) {
        if (a.equals(b)) return true;
        if (!a.startsWith("T:") || !b.startsWith("T:")) return false;
        try {
            return new BigDecimal(a.substring(2).trim()).compareTo(new BigDecimal(b.substring(2).trim())) == 0;
        } catch (NumberFormatException e) {
            return false;
        }
    }

    static boolean sameDocument(String a, String b) throws Exception {
        List<String> x = tokens(a), y = tokens(b);
        if (x.size() != y.size()) return false;
        for (int i = 0; i < x.size(); ++i)
            if (!sameToken(x.get(i), y.get(i))) return false;
        return true;
    }

    static String rootName(String document) throws Exception {
        XerReader reader = new XerReader(document);
        for (;;) {
            XerReader.Token t = reader.next();
            if (t.kind == XerReader.START_TAG || t.kind == XerReader.EMPTY_ELEMENT) return t.value;
            if (t.kind == XerReader.END_OF_INPUT) throw new Exception("the row's document has no element");
        }
    }

    // The document with its outermost element renamed (for the type of its own).
    static String renamed(String document, String from, String to) {
        String start = document.replaceFirst("<" + java.util.regex.Pattern.quote(from) + "(?=[\\s/>])", "<" + to);
        int end = start.lastIndexOf("</" + from);
        return end < 0 ? start : start.substring(0, end) + "</" + to + start.substring(end + 2 + from.length());
    }

    static String encodeXer(AbstractData value, String root) throws Exception {
        XerCoder coder = new XerCoder();
        XerWriter sink = new XerWriter();
        sink.startTag(root);
        value.getClass().getMethod("encode", XerCoder.class, XerWriter.class).invoke(value, coder, sink);
        sink.endTag(root);
        return new String(sink.toByteArray(), StandardCharsets.UTF_8);
    }

    // The PDU decoder of the class reads the document; its element name is passed as the
    // class expects it (a type of its own stands for the row's type).
    static AbstractData fresh(Class<?> type) throws Exception {
        java.lang.reflect.Constructor<?> constructor = type.getDeclaredConstructor();
        constructor.setAccessible(true); // an ENUMERATED class keeps its constructor private
        return (AbstractData) constructor.newInstance();
    }

    static AbstractData decodeXer(Class<?> type, String document, String name) throws Exception {
        AbstractData value = fresh(type);
        XerCoder coder = new XerCoder();
        XerReader source = new XerReader(document);
        coder.decodeStartTag(source);
        AbstractData decoded = (AbstractData) type.getMethod("decode", XerCoder.class, XerReader.class, String.class)
                                                  .invoke(value, coder, source, name);
        for (;;) {
            XerReader.Token t = source.next();
            if (t.kind == XerReader.END_OF_INPUT) break;
            if (t.kind != XerReader.TEXT || !t.value.trim().isEmpty()) throw new Exception("text after the document's element");
        }
        return decoded;
    }

    // ---- JSON texts as parsed values ----

    static final class Json {
        final String s;
        int at;

        Json(String s) {
            this.s = s;
        }

        void space() {
            while (at < s.length() && " \t\r\n".indexOf(s.charAt(at)) >= 0) ++at;
        }

        Object value() throws Exception {
            space();
            if (at >= s.length()) throw new Exception("the JSON text ends early");
            char c = s.charAt(at);
            if (c == '{') {
                Map<String, Object> map = new TreeMap<>();
                ++at;
                space();
                if (s.charAt(at) == '}') {
                    ++at;
                    return map;
                }
                for (;;) {
                    space();
                    String key = string();
                    space();
                    if (s.charAt(at++) != ':') throw new Exception("':' expected");
                    map.put(key, value());
                    space();
                    char d = s.charAt(at++);
                    if (d == '}') return map;
                    if (d != ',') throw new Exception("',' or '}' expected");
                }
            }
            if (c == '[') {
                List<Object> list = new ArrayList<>();
                ++at;
                space();
                if (s.charAt(at) == ']') {
                    ++at;
                    return list;
                }
                for (;;) {
                    list.add(value());
                    space();
                    char d = s.charAt(at++);
                    if (d == ']') return list;
                    if (d != ',') throw new Exception("',' or ']' expected");
                }
            }
            if (c == '"') return string();
            for (String word : new String[] {"true", "false", "null"})
                if (s.startsWith(word, at)) {
                    at += word.length();
                    return word;
                }
            int start = at;
            while (at < s.length() && "+-0123456789.eE".indexOf(s.charAt(at)) >= 0) ++at;
            return new BigDecimal(s.substring(start, at)).stripTrailingZeros().toString() + "#number";
        }

        String string() throws Exception {
            if (s.charAt(at) != '"') throw new Exception("a string expected");
            StringBuilder out = new StringBuilder();
            for (++at;;) {
                char c = s.charAt(at++);
                if (c == '"') return out.toString();
                if (c != '\\') {
                    out.append(c);
                    continue;
                }
                char e = s.charAt(at++);
                switch (e) {
                    case 'u': out.append((char) Integer.parseInt(s.substring(at, at + 4), 16)); at += 4; break;
                    case 'n': out.append('\n'); break;
                    case 't': out.append('\t'); break;
                    case 'r': out.append('\r'); break;
                    case 'b': out.append('\b'); break;
                    case 'f': out.append('\f'); break;
                    default: out.append(e);
                }
            }
        }
    }

    static Object parseJson(String text) throws Exception {
        Json json = new Json(text);
        Object value = json.value();
        json.space();
        if (json.at != text.length()) throw new Exception("text after the JSON value");
        return value;
    }

    static String encodeJson(AbstractData value) throws Exception {
        JsonWriter sink = new JsonWriter();
        value.getClass().getMethod("encode", JsonCoder.class, JsonWriter.class).invoke(value, new JsonCoder(), sink);
        return new String(sink.toByteArray(), StandardCharsets.UTF_8);
    }

    static AbstractData decodeJson(Class<?> type, String text) throws Exception {
        AbstractData value = fresh(type);
        JsonReader source = new JsonReader(text);
        AbstractData decoded = (AbstractData) type.getMethod("decode", JsonCoder.class, JsonReader.class)
                                                  .invoke(value, new JsonCoder(), source);
        if (!source.atEnd()) throw new Exception("text after the JSON value");
        return decoded;
    }

    static Throwable cause(Throwable e) {
        return e instanceof InvocationTargetException && e.getCause() != null ? e.getCause() : e;
    }

    public static void main(String[] args) throws Exception {
        List<String> lines = Files.readAllLines(Paths.get(args[0]));
        int passed = 0, failed = 0;
        for (String line : lines) {
            if (line.isEmpty()) continue;
            String[] f = line.split("\t");
            String name = f[0], expected = text(f[4]);
            boolean xer = f[1].equals("xer");
            try {
                AbstractData value = (AbstractData) Class.forName(f[2]).getField(f[3]).get(null);
                String root = xer ? rootName(expected) : null;
                AbstractData back;
                if (f.length > 5) {
                    // The row's type has no public coder methods (another type uses it): a type
                    // of its own decodes the text; its result, of another class, must hash as the
                    // row's value (the value classes hash their contents).
                    Class<?> pdu = Class.forName(f[5]);
                    back = xer ? decodeXer(pdu, renamed(expected, root, pdu.getSimpleName()), pdu.getSimpleName())
                               : decodeJson(pdu, expected);
                    if (back.hashCode() != value.hashCode())
                        throw new Exception("decodes to a value whose contents differ from the row's");
                } else {
                    String got = xer ? encodeXer(value, root) : encodeJson(value);
                    boolean same = xer ? sameDocument(got, expected) : parseJson(got).equals(parseJson(expected));
                    if (!same) throw new Exception("encodes to " + got + " instead of " + expected);
                    back = xer ? decodeXer(value.getClass(), expected, root) : decodeJson(value.getClass(), expected);
                    if (!back.equalTo(value)) throw new Exception("decodes to a value that is not equalTo the row's");
                }
                String again = xer ? encodeXer(back, root) : encodeJson(back);
                boolean same = xer ? sameDocument(again, expected) : parseJson(again).equals(parseJson(expected));
                if (!same) throw new Exception("decoded, encodes to " + again + " instead of " + expected);
                ++passed;
            } catch (Throwable e) {
                ++failed;
                System.out.println("FAILED: " + name + " (" + f[1] + "): " + cause(e));
            }
        }
        System.out.println("TextPeerRows: " + passed + " rows passed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
