// Contents constraints under the JSON methods of "-toed -json" trees of
// testdata/java/json-containing.asn (with -ber -der -per -uper -oer), json-containing-helpers.asn
// (-ber -per -uper), json-containing-xer.asn (-xer -cxer) and json-containing-kinds.asn (-uper), the
// coder's option for contained values on. X.697 writes an OCTET STRING as the hexadecimal
// digits of its octets and a BIT STRING of no fixed size as {"value":..., "length":...}; the
// octets are the contained value's encoding. Pair { x 5, y TRUE } (automatic tags [0] [1]) is
// encoded:
//   JSON (X.697, no ENCODED BY): {"x":5,"y":true}, 16 octets 7B 22 78 22 3A 35 2C 22 79 22 3A 74
//     72 75 65 7D (128 bits);
//   BER and DER (X.690 8.3, 8.2, 8.9 with definite lengths): 30 06 80 01 05 81 01 FF;
//   aligned and unaligned PER (X.691 12.2.6 a length octet and one octet for 5, 12 one bit for
//     TRUE, 11.1 a complete encoding padded to the octet): 01 05 80 (24 bits);
//   basic OER (X.696 10.4 a length octet and 05, 11 FF for TRUE): 01 05 FF;
//   canonical XER (X.693): <Pair><x>5</x><y><true/></y></Pair>.
// Tiny 200, an INTEGER (0..255) that is no PDU, in PER (X.691 12.2.2, one octet either way): C8.
// The same values come out of the C++ JSON codec (asncheck --encode -json), but for BER, which
// that codec writes with indefinite lengths (30 80 ... 00 00), equally valid under X.690.
// Prints "ok" or the failures.
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.AbstractOpenType;
import com.vyr.coders.Coder;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.json.JsonCoder;
import com.vyr.coders.json.JsonReader;
import com.vyr.coders.json.JsonWriter;
import java.lang.reflect.Constructor;
import java.lang.reflect.InvocationTargetException;
import java.nio.charset.StandardCharsets;

public class JsonContainingTest {
    static int failures = 0;

    static void fail(String what) {
        System.out.println("FAILED: " + what);
        ++failures;
    }

    static String hex(byte[] octets) {
        if (octets == null) return "null";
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

    static String hexOf(String text) {
        return hex(text.getBytes(StandardCharsets.UTF_8));
    }

    static final String PAIR_JSON = "7B2278223A352C2279223A747275657D";
    static final String PAIR_BER = "30068001058101FF";
    static final String PAIR_PER = "010580";
    static final String PAIR_OER = "0105FF";
    static final String PAIR_CXER = hexOf("<Pair><x>5</x><y><true/></y></Pair>");

    static JsonCoder coder(boolean values) {
        JsonCoder coder = new JsonCoder();
        if (values) coder.enableOption(Coder.cENCDEC_CONTAINED_VALUE);
        return coder;
    }

    // A value of the class from a constructor whose parameters are the arguments' long,
    // boolean and String.
    static Object construct(Class<?> type, Object... args) throws Exception {
        for (Constructor<?> c : type.getConstructors()) {
            Class<?>[] params = c.getParameterTypes();
            if (params.length != args.length) continue;
            boolean match = true;
            for (int i = 0; i < params.length; ++i)
                match &= (params[i] == long.class && args[i] instanceof Long)
                        || (params[i] == boolean.class && args[i] instanceof Boolean)
                        || (params[i] == String.class && args[i] instanceof String);
            if (match) return c.newInstance(args);
        }
        throw new IllegalStateException("no constructor of " + type.getName() + " for " + args.length + " arguments");
    }

    // A carrier that holds the contained value made of the arguments, and no octets.
    static AbstractData holding(Class<?> carrier, Object... args) throws Exception {
        for (Constructor<?> c : carrier.getConstructors()) {
            Class<?>[] params = c.getParameterTypes();
            if (params.length == 1 && params[0] != byte[].class) return (AbstractData) c.newInstance(construct(params[0], args));
        }
        throw new IllegalStateException("no constructor of " + carrier.getName() + " for a contained value");
    }

    // A carrier that holds octets alone.
    static AbstractData octets(Class<?> carrier, String hex) throws Exception {
        return (AbstractData) carrier.getConstructor(byte[].class).newInstance((Object) bytes(hex));
    }

    // The PDU method, or the value method of a type that is no PDU.
    static java.lang.reflect.Method method(Class<?> type, String pdu, String value, Class<?>... params) throws Exception {
        try {
            return type.getMethod(pdu, params);
        } catch (NoSuchMethodException e) {
            return type.getMethod(value, params);
        }
    }

    static String encode(JsonCoder coder, AbstractData value) throws Exception {
        JsonWriter sink = new JsonWriter();
        try {
            method(value.getClass(), "encode", "encodeValue", JsonCoder.class, JsonWriter.class).invoke(value, coder, sink);
        } catch (InvocationTargetException e) {
            throw (Exception) e.getCause();
        }
        return sink.toString();
    }

    static AbstractData decode(JsonCoder coder, Class<?> type, String text) throws Exception {
        AbstractData prototype = (AbstractData) type.getConstructor().newInstance();
        try {
            return (AbstractData) method(type, "decode", "decodeValue", JsonCoder.class, JsonReader.class)
                    .invoke(prototype, coder, new JsonReader(text));
        } catch (InvocationTargetException e) {
            throw (Exception) e.getCause();
        }
    }

    // The JSON text of a carrier that holds the octets.
    static String text(boolean bits, String octets) {
        String digits = "\"" + octets + "\"";
        return bits ? "{\"value\":" + digits + ",\"length\":" + octets.length() * 4 + "}" : digits;
    }

    // One carrier: its value encodes to the text; the text decodes to the octets and (with the
    // option) the contained value; octets given are written as they are; without the option
    // and without octets there is nothing to write.
    static void row(String label, Class<?> carrier, boolean bits, String octets, Object... contained) {
        String expected = text(bits, octets);
        try {
            AbstractData value = holding(carrier, contained);
            String got = encode(coder(true), value);
            if (!got.equals(expected)) fail(label + ": encoded as " + got + " instead of " + expected);
            AbstractData back = decode(coder(true), carrier, expected);
            AbstractData inner = ((AbstractOpenType) value).getDecodedValue();
            AbstractData decoded = ((AbstractOpenType) back).getDecodedValue();
            if (decoded == null || !inner.abstractEqualTo(decoded))
                fail(label + ": decoded the contained value " + decoded + ", not " + inner);
            if (!hex(((AbstractOpenType) back).getEncodedValue()).equals(octets))
                fail(label + ": decoded the octets " + hex(((AbstractOpenType) back).getEncodedValue()));
            AbstractData kept = decode(coder(false), carrier, expected);
            if (((AbstractOpenType) kept).getDecodedValue() != null)
                fail(label + ": decoded the contained value without the option");
            if (!hex(((AbstractOpenType) kept).getEncodedValue()).equals(octets))
                fail(label + ": without the option, kept the octets " + hex(((AbstractOpenType) kept).getEncodedValue()));
            String given = encode(coder(true), octets(carrier, octets));
            if (!given.equals(expected)) fail(label + ": the octets given encoded as " + given);
            try {
                String none = encode(coder(false), value);
                fail(label + ": a contained value without the option encoded as " + none);
            } catch (EncoderException expectedFailure) {
                // no octets and no leave to make them
            }
        } catch (Exception e) {
            fail(label + ": " + e);
        }
    }

    // Octets that are no encoding of one contained value are refused with a DecoderException.
    static void refused(String label, Class<?> carrier, boolean bits, String octets) {
        try {
            AbstractData back = decode(coder(true), carrier, text(bits, octets));
            fail(label + ": decoded " + ((AbstractOpenType) back).getDecodedValue());
        } catch (DecoderException expected) {
            // refused
        } catch (Exception e) {
            fail(label + ": refused with " + e);
        }
    }

    // Every cut and every changed character of the text gives a value or a DecoderException,
    // never another exception; the contained encodings' octets change with the hexadecimal digits.
    static void mutations(String label, Class<?> type, String text) {
        char[] replacements = {'0', '7', 'F', 'f', '"', '}', ',', ' '};
        for (int i = 0; i < text.length(); ++i) {
            java.util.List<String> mutants = new java.util.ArrayList<>();
            mutants.add(text.substring(0, i));
            for (char c : replacements)
                if (text.charAt(i) != c) mutants.add(text.substring(0, i) + c + text.substring(i + 1));
            for (String mutant : mutants) {
                try {
                    decode(coder(true), type, mutant);
                } catch (DecoderException expected) {
                    // refused
                } catch (Throwable e) {
                    fail(label + ": the text " + mutant + " gave " + e);
                    return;
                }
            }
        }
    }

    // The carrier class's contained class (the parameter of its constructor from a value).
    static Class<?> containedClass(Class<?> carrier) {
        for (Constructor<?> c : carrier.getConstructors())
            if (c.getParameterCount() == 1 && c.getParameterTypes()[0] != byte[].class) return c.getParameterTypes()[0];
        throw new IllegalStateException("no constructor of " + carrier.getName() + " for a contained value");
    }

    // json-containing-kinds.asn (-json -uper): other kinds of contained values, in components, a
    // CHOICE alternative and list elements. green is the enumerator 1: JSON "green"; in
    // unaligned PER (X.691 14, a constrained whole number 0..2 in two bits, then padding) 40.
    static void kinds() {
        try {
            Class<?> inner = Class.forName("json_containing_kinds.jsoncontainingkinds.InEnum");
            json_containing_kinds.jsoncontainingkinds.Top top = new json_containing_kinds.jsoncontainingkinds.Top();
            top.e = (json_containing_kinds.jsoncontainingkinds.InEnum) holding(inner, 1L);
            top.t = (json_containing_kinds.jsoncontainingkinds.InText)
                    holding(json_containing_kinds.jsoncontainingkinds.InText.class, "hi");
            top.i = (json_containing_kinds.jsoncontainingkinds.InInt)
                    holding(json_containing_kinds.jsoncontainingkinds.InInt.class, 5L);
            Class<?> nested = containedClass(json_containing_kinds.jsoncontainingkinds.InInner.class);
            top.n = (json_containing_kinds.jsoncontainingkinds.InInner) json_containing_kinds.jsoncontainingkinds.InInner.class
                    .getConstructor(nested).newInstance(holding(nested, 1L));
            top.p = (json_containing_kinds.jsoncontainingkinds.PerEnum)
                    holding(json_containing_kinds.jsoncontainingkinds.PerEnum.class, 1L);
            top.c = json_containing_kinds.jsoncontainingkinds.Pick.createPickWithB(
                    (json_containing_kinds.jsoncontainingkinds.Pick.B) holding(json_containing_kinds.jsoncontainingkinds.Pick.B.class, 1L));
            top.l = new json_containing_kinds.jsoncontainingkinds.List(new json_containing_kinds.jsoncontainingkinds.List.c_containing[] {
                    (json_containing_kinds.jsoncontainingkinds.List.c_containing)
                            holding(json_containing_kinds.jsoncontainingkinds.List.c_containing.class, 5L, true),
                    (json_containing_kinds.jsoncontainingkinds.List.c_containing)
                            holding(json_containing_kinds.jsoncontainingkinds.List.c_containing.class, 6L, false)});
            String green = hexOf("\"green\"");
            String expected = "{\"e\":\"" + green + "\",\"t\":\"" + hexOf("\"hi\"") + "\",\"i\":{\"value\":\"35\",\"length\":8},"
                    + "\"n\":\"" + hexOf("\"" + green + "\"") + "\",\"p\":\"40\",\"c\":{\"b\":{\"value\":\"" + green
                    + "\",\"length\":56}},\"l\":[\"" + PAIR_JSON + "\",\"" + hexOf("{\"x\":6,\"y\":false}") + "\"]}";
            String got = encode(coder(true), top);
            if (!got.equals(expected)) fail("other kinds: encoded as " + got + " instead of " + expected);
            mutations("other kinds", json_containing_kinds.jsoncontainingkinds.Top.class, expected);
            json_containing_kinds.jsoncontainingkinds.Top back = (json_containing_kinds.jsoncontainingkinds.Top)
                    decode(coder(true), json_containing_kinds.jsoncontainingkinds.Top.class, expected);
            AbstractOpenType[][] pairs = {{top.e, back.e}, {top.t, back.t}, {top.i, back.i}, {top.p, back.p},
                    {(AbstractOpenType) top.c.getChosenValue(), (AbstractOpenType) back.c.getChosenValue()},
                    {(AbstractOpenType) top.l.get(1), (AbstractOpenType) back.l.get(1)}};
            for (AbstractOpenType[] pair : pairs)
                if (pair[1].getDecodedValue() == null || !pair[0].getDecodedValue().abstractEqualTo(pair[1].getDecodedValue()))
                    fail("other kinds: decoded " + pair[1].getDecodedValue() + " for " + pair[0].getDecodedValue());
            // The string inside the string is decoded too, down to its own contained value.
            AbstractOpenType within = (AbstractOpenType) back.n.getDecodedValue();
            if (within == null || within.getDecodedValue() == null
                    || !((AbstractOpenType) top.n.getDecodedValue()).getDecodedValue().abstractEqualTo(within.getDecodedValue()))
                fail("other kinds: the inner string decoded as " + within);
        } catch (Exception e) {
            fail("other kinds: " + e);
        }
    }

    static Object pair(Class<?> carrier) throws Exception {
        return holding(carrier, 5L, true);
    }

    // The texts of the C++ JSON codec for the same values (asncheck --encode, compact), one a
    // line: Peer, Both, Holder and All. The Java methods write the same texts but for BER,
    // which the C++ codec writes with indefinite lengths (X.690 8.1.3.6) and the Java coder
    // with definite ones; each reads the other's text to the same value.
    static void peers(String file) {
        try {
            java.util.List<String> lines = java.nio.file.Files.readAllLines(java.nio.file.Paths.get(file));
            json_containing.jsoncontaining.Peer peer = new json_containing.jsoncontaining.Peer();
            peer.plain = (json_containing.jsoncontaining.Plain) pair(json_containing.jsoncontaining.Plain.class);
            peer.bits = (json_containing.jsoncontaining.Bits) pair(json_containing.jsoncontaining.Bits.class);
            peer.der = (json_containing.jsoncontaining.ViaDer) pair(json_containing.jsoncontaining.ViaDer.class);
            peer.per = (json_containing.jsoncontaining.ViaPer) pair(json_containing.jsoncontaining.ViaPer.class);
            peer.uper = (json_containing.jsoncontaining.ViaUper) pair(json_containing.jsoncontaining.ViaUper.class);
            peer.oer = (json_containing.jsoncontaining.ViaOer) pair(json_containing.jsoncontaining.ViaOer.class);
            json_containing_xer.jsoncontainingxer.Both both = new json_containing_xer.jsoncontainingxer.Both();
            both.basic = (json_containing_xer.jsoncontainingxer.ViaXer) pair(json_containing_xer.jsoncontainingxer.ViaXer.class);
            both.canonical = (json_containing_xer.jsoncontainingxer.ViaCxer) pair(json_containing_xer.jsoncontainingxer.ViaCxer.class);
            json_containing_helpers.jsoncontaininghelpers.Holder holder = new json_containing_helpers.jsoncontaininghelpers.Holder();
            holder.n = new com.vyr.asn1.INTEGER(1);
            holder.narrow = (json_containing_helpers.jsoncontaininghelpers.Holder.Narrow)
                    holding(json_containing_helpers.jsoncontaininghelpers.Holder.Narrow.class, 200L);
            json_containing.jsoncontaining.All all = new json_containing.jsoncontaining.All();
            all.plain = peer.plain;
            all.bits = peer.bits;
            all.ber = (json_containing.jsoncontaining.ViaBer) pair(json_containing.jsoncontaining.ViaBer.class);
            all.der = peer.der;
            all.per = peer.per;
            all.uper = peer.uper;
            all.oer = peer.oer;
            all.inline = (json_containing.jsoncontaining.All.Inline) pair(json_containing.jsoncontaining.All.Inline.class);
            AbstractData[] values = {peer, both, holder, all};
            String[] names = {"Peer", "Both", "Holder", "All"};
            for (int i = 0; i < values.length; ++i) {
                String text = lines.get(i);
                String expected = i == 3 ? text.replace("\"30808001058101FF0000\"", "\"" + PAIR_BER + "\"") : text;
                String got = encode(coder(true), values[i]);
                if (!got.equals(expected)) fail(names[i] + ": encoded as " + got + ", the C++ codec's text is " + text);
                AbstractData back = decode(coder(true), values[i].getClass(), text);
                if (!values[i].abstractEqualTo(back)) fail(names[i] + ": the C++ codec's text decoded as " + back);
            }
        } catch (Exception e) {
            fail("the C++ codec's texts: " + e);
        }
    }

    public static void main(String[] args) throws Exception {
        if (args.length > 0) peers(args[0]);
        row("JSON text", json_containing.jsoncontaining.Plain.class, false, PAIR_JSON, 5L, true);
        row("JSON text in a BIT STRING", json_containing.jsoncontaining.Bits.class, true, PAIR_JSON, 5L, true);
        row("BER", json_containing.jsoncontaining.ViaBer.class, false, PAIR_BER, 5L, true);
        row("DER", json_containing.jsoncontaining.ViaDer.class, false, PAIR_BER, 5L, true);
        row("aligned PER", json_containing.jsoncontaining.ViaPer.class, false, PAIR_PER, 5L, true);
        row("unaligned PER in a BIT STRING", json_containing.jsoncontaining.ViaUper.class, true, PAIR_PER, 5L, true);
        row("OER", json_containing.jsoncontaining.ViaOer.class, false, PAIR_OER, 5L, true);
        row("canonical XER", json_containing_xer.jsoncontainingxer.ViaCxer.class, false, PAIR_CXER, 5L, true);
        row("a contained type that is no PDU", json_containing_helpers.jsoncontaininghelpers.Small.class, false, "C8", 200L);

        // Basic XER may lay the document out with white space; the text decodes back to the value
        // and the C++ codec's layout decodes too.
        try {
            AbstractData value = holding(json_containing_xer.jsoncontainingxer.ViaXer.class, 5L, true);
            String got = encode(coder(true), value);
            AbstractData back = decode(coder(true), json_containing_xer.jsoncontainingxer.ViaXer.class, got);
            if (!((AbstractOpenType) value).getDecodedValue().abstractEqualTo(((AbstractOpenType) back).getDecodedValue()))
                fail("basic XER: " + got + " decoded to another value");
            String spaced = "\"" + hexOf("<Pair>\n  <x>5</x>\n  <y><true/></y>\n</Pair>") + "\"";
            back = decode(coder(true), json_containing_xer.jsoncontainingxer.ViaXer.class, spaced);
            if (!((AbstractOpenType) value).getDecodedValue().abstractEqualTo(((AbstractOpenType) back).getDecodedValue()))
                fail("basic XER with white space decoded to another value");
        } catch (Exception e) {
            fail("basic XER: " + e);
        }

        // Carriers as components (one level deeper), the optional one present and absent.
        try {
            json_containing.jsoncontaining.All all = new json_containing.jsoncontaining.All();
            all.plain = (json_containing.jsoncontaining.Plain) holding(json_containing.jsoncontaining.Plain.class, 5L, true);
            all.bits = (json_containing.jsoncontaining.Bits) holding(json_containing.jsoncontaining.Bits.class, 5L, true);
            all.ber = (json_containing.jsoncontaining.ViaBer) holding(json_containing.jsoncontaining.ViaBer.class, 5L, true);
            all.der = (json_containing.jsoncontaining.ViaDer) holding(json_containing.jsoncontaining.ViaDer.class, 5L, true);
            all.per = (json_containing.jsoncontaining.ViaPer) holding(json_containing.jsoncontaining.ViaPer.class, 5L, true);
            all.uper = (json_containing.jsoncontaining.ViaUper) holding(json_containing.jsoncontaining.ViaUper.class, 5L, true);
            all.oer = (json_containing.jsoncontaining.ViaOer) holding(json_containing.jsoncontaining.ViaOer.class, 5L, true);
            String without = "{\"plain\":" + text(false, PAIR_JSON) + ",\"bits\":" + text(true, PAIR_JSON) + ",\"ber\":"
                    + text(false, PAIR_BER) + ",\"der\":" + text(false, PAIR_BER) + ",\"per\":" + text(false, PAIR_PER)
                    + ",\"uper\":" + text(true, PAIR_PER) + ",\"oer\":" + text(false, PAIR_OER);
            String got = encode(coder(true), all);
            if (!got.equals(without + "}")) fail("components: encoded as " + got);
            mutations("components", json_containing.jsoncontaining.All.class, got);
            all.inline = (json_containing.jsoncontaining.All.Inline) holding(json_containing.jsoncontaining.All.Inline.class, 5L, true);
            String with = without + ",\"inline\":" + text(false, PAIR_JSON) + "}";
            got = encode(coder(true), all);
            if (!got.equals(with)) fail("components with the optional one: encoded as " + got);
            json_containing.jsoncontaining.All back =
                    (json_containing.jsoncontaining.All) decode(coder(true), json_containing.jsoncontaining.All.class, with);
            if (!all.abstractEqualTo(back)) fail("components: decoded " + back);
            for (AbstractOpenType part : new AbstractOpenType[] {back.plain, back.bits, back.ber, back.der, back.per, back.uper, back.oer, back.inline})
                if (part.getDecodedValue() == null || !all.plain.getDecodedValue().abstractEqualTo(part.getDecodedValue()))
                    fail("components: a contained value decoded as " + part.getDecodedValue());

            json_containing_helpers.jsoncontaininghelpers.Holder holder = new json_containing_helpers.jsoncontaininghelpers.Holder();
            holder.n = new com.vyr.asn1.INTEGER(1);
            holder.narrow = (json_containing_helpers.jsoncontaininghelpers.Holder.Narrow)
                    holding(json_containing_helpers.jsoncontaininghelpers.Holder.Narrow.class, 200L);
            got = encode(coder(true), holder);
            if (!got.equals("{\"n\":1,\"narrow\":\"C8\"}")) fail("a component of a type that is no PDU: encoded as " + got);
            AbstractData holderBack = decode(coder(true), json_containing_helpers.jsoncontaininghelpers.Holder.class, got);
            if (!holder.abstractEqualTo(holderBack)) fail("a component of a type that is no PDU: decoded " + holderBack);
        } catch (Exception e) {
            fail("components: " + e);
        }

        kinds();

        // Octets beyond the one value, and octets of no value.
        refused("JSON text followed by more", json_containing.jsoncontaining.Plain.class, false, PAIR_JSON + "30");
        refused("JSON text of an incomplete value", json_containing.jsoncontaining.Plain.class, false, hexOf("{\"x\":5}"));
        refused("JSON text that is no JSON", json_containing.jsoncontaining.Bits.class, true, hexOf("{x:5}"));
        refused("BER followed by more", json_containing.jsoncontaining.ViaBer.class, false, PAIR_BER + "00");
        refused("BER of another tag", json_containing.jsoncontaining.ViaBer.class, false, "31068001058101FF");
        refused("BER cut short", json_containing.jsoncontaining.ViaDer.class, false, "300680010581");
        refused("PER followed by more", json_containing.jsoncontaining.ViaPer.class, false, PAIR_PER + "00");
        refused("PER cut short", json_containing.jsoncontaining.ViaUper.class, true, "0105");
        refused("OER followed by more", json_containing.jsoncontaining.ViaOer.class, false, PAIR_OER + "00");
        refused("OER cut short", json_containing.jsoncontaining.ViaOer.class, false, "0105");
        refused("XER of another element", json_containing_xer.jsoncontainingxer.ViaCxer.class, false,
                hexOf("<Pear><x>5</x><y><true/></y></Pear>"));
        refused("PER of no octets", json_containing_helpers.jsoncontaininghelpers.Small.class, false, "");

        System.out.println(failures == 0 ? "ok" : failures + " failures");
        System.exit(failures == 0 ? 0 : 1);
    }
}
