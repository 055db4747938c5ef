// With a real JVM, over the relay-safe time-optimized classes that jalvern writes for
// relay-text.asn (package demo.rt with "-relaySafe -xer -cxer -json -ber", package demo.rj
// with "-relaySafe -json" alone). A newer version of Box adds the enumerator blue, the
// CHOICE alternative t, the SET component z and the SEQUENCE component shine; its XER
// document (X.693: each component in an element named by its identifier, ENUMERATED and
// BOOLEAN values as empty elements, a SET's components in any order, the canonical order
// being that of the tags):
//   <Box><coat>7</coat><hue><blue/></hue><p><t>1.5</t></p><k><z>9</z><a>1</a></k>
//        <gloss><true/></gloss><shine>3</shine></Box>
// decodes with the older classes, which keep what they do not know as it was read, and
// encodes back under basic XER (compared after removing white space between tags) and
// canonical XER (byte for byte) to the newer version's document with the SET in tag order.
// JSON (X.697) keeps the unknown enumerator by its name. A value relayed by the rule that
// did not decode it is refused with the relay error. Prints "all passed" or the failures.
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.Coder;
import com.vyr.coders.EncoderException;
import com.vyr.coders.json.JsonCoder;
import com.vyr.coders.json.JsonWriter;
import com.vyr.coders.xer.XerCoder;
import com.vyr.coders.xer.XerWriter;
import com.vyr.util.ExceptionDescriptor;
import java.io.ByteArrayInputStream;
import java.nio.charset.StandardCharsets;

public class RelayTextTest {
    static int failures = 0;

    static void fail(String what) {
        ++failures;
        System.out.println("FAILED: " + what);
    }

    static void same(String what, Object got, Object expected) {
        if (got == null ? expected != null : !got.equals(expected))
            fail(what + ": " + got + " instead of " + expected);
    }

    static String text(byte[] utf8) {
        return utf8 == null ? null : new String(utf8, StandardCharsets.UTF_8);
    }

    static AbstractData decode(String what, Coder coder, String input, AbstractData prototype) {
        try {
            return coder.decode(new ByteArrayInputStream(input.getBytes(StandardCharsets.UTF_8)), prototype);
        } catch (Exception e) {
            fail(what + ": " + e);
            return null;
        }
    }

    static String xer(demo.rt.relay_text.Box box, boolean canonical) throws Exception {
        XerCoder coder = new XerCoder();
        if (canonical) coder.setVariant(XerCoder.cCANONICAL_XER);
        XerWriter sink = new XerWriter();
        sink.startTag("Box");
        box.encode(coder, sink);
        sink.endTag("Box");
        return text(sink.toByteArray());
    }

    static String json(AbstractData value) throws Exception {
        JsonWriter sink = new JsonWriter();
        value.getClass().getMethod("encode", JsonCoder.class, JsonWriter.class).invoke(value, new JsonCoder(), sink);
        return text(sink.toByteArray());
    }

    interface Encoding {
        String run() throws Exception;
    }

    static void relayRefused(String what, Encoding encoding) {
        try {
            String out = encoding.run();
            fail(what + ": encoded as " + out);
        } catch (Exception e) {
            Throwable cause = e instanceof java.lang.reflect.InvocationTargetException ? e.getCause() : e;
            if (!(cause instanceof EncoderException)
                    || ((EncoderException) cause).getDescriptor() != ExceptionDescriptor._relay_error)
                fail(what + ": refused with " + cause + " instead of the relay error");
        }
    }

    static final String NEWER = "<Box>\n  <coat>7</coat>\n  <hue><blue/></hue>\n  <p><t>1.5</t></p>\n"
            + "  <k><z>9</z><a>1</a></k>\n  <gloss><true/></gloss>\n  <shine>3</shine>\n</Box>";
    static final String RELAYED = "<Box><coat>7</coat><hue><blue/></hue><p><t>1.5</t></p><k><a>1</a><z>9</z></k>"
            + "<gloss><true/></gloss><shine>3</shine></Box>";

    static void xerRelay() {
        demo.rt.relay_text.Box box = (demo.rt.relay_text.Box) decode(
            "XER newer Box", demo.rt.Rt.getXERCoder(), NEWER, new demo.rt.relay_text.Box());
        if (box == null) return;
        same("coat", String.valueOf(box.coat), "7");
        if (!box.hue.isUnknownEnumerator()) fail("hue: " + box.hue + " is not the unknown enumerator");
        same("hue's name", box.hue.getXValue(), "blue");
        same("hue's relay id", box.hue.getRelayID(), XerCoder.XER_CODER);
        same("p's chosen flag (past its two alternatives)", box.p.getChosenFlag(), 3);
        same("p's unknown alternative", text(box.p.getUnknownExtension()), "<t>1.5</t>");
        same("k.a", String.valueOf(box.k.a), "1");
        same("k's unknown extensions", box.k.numberOfUnknownExtensions(), 1);
        if (box.k.numberOfUnknownExtensions() == 1) same("k's unknown extension", text(box.k.getUnknownExtension(0)), "<z>9</z>");
        same("gloss", box.gloss != null && box.gloss.booleanValue(), true);
        same("Box's unknown extensions", box.numberOfUnknownExtensions(), 1);
        if (box.numberOfUnknownExtensions() == 1) same("Box's unknown extension", text(box.getUnknownExtension(0)), "<shine>3</shine>");
        try {
            same("basic XER relayed", xer(box, false).replaceAll(">\\s+<", "><"), RELAYED);
            same("canonical XER relayed", xer(box, true), RELAYED);
        } catch (Exception e) {
            fail("XER relaying: " + e);
        }
        // JSON did not decode the enumerator: it cannot relay it.
        relayRefused("JSON relaying what XER decoded", () -> json(box));

        // Every cut of the document gives a value or a DecoderException, never another exception.
        for (int i = 0; i < NEWER.length(); ++i) {
            try {
                demo.rt.Rt.getXERCoder().decode(new ByteArrayInputStream(NEWER.substring(0, i).getBytes(StandardCharsets.UTF_8)),
                                                new demo.rt.relay_text.Box());
            } catch (com.vyr.asn1.DecodeFailedException e) {
                // (a text without a start tag is refused before any decoder runs)
                if (e.getCause() != null && !(e.getCause() instanceof com.vyr.coders.DecoderException))
                    fail("cut at " + i + ": " + e.getCause());
            } catch (Exception e) {
                fail("cut at " + i + ": " + e);
            }
        }
    }

    // A root component after the extension additions follows the unknown ones: the run of
    // unknown elements stops at its name, and the relayed element is written before it.
    static final String TAIL = "<Box><coat>1</coat><hue><red/></hue><p><n>2</n></p>"
            + "<tail><a>1</a><c>7</c><z>9</z></tail></Box>";

    static void tailRelay() {
        demo.rt.relay_text.Box box = (demo.rt.relay_text.Box) decode(
            "XER Box with tail", demo.rt.Rt.getXERCoder(), TAIL, new demo.rt.relay_text.Box());
        if (box == null) return;
        if (box.tail == null) {
            fail("tail: absent");
            return;
        }
        same("tail.a", String.valueOf(box.tail.a), "1");
        same("tail.z (after the unknown element)", String.valueOf(box.tail.z), "9");
        same("tail's unknown extensions", box.tail.numberOfUnknownExtensions(), 1);
        if (box.tail.numberOfUnknownExtensions() == 1) same("tail's unknown extension", text(box.tail.getUnknownExtension(0)), "<c>7</c>");
        try {
            same("canonical XER relayed tail", xer(box, true), TAIL);
        } catch (Exception e) {
            fail("tail relaying: " + e);
        }
    }

    static final String JSON_NEWER = "{\"coat\":7,\"hue\":\"blue\",\"p\":{\"n\":1},\"gloss\":true,\"shine\":3}";
    static final String JSON_RELAYED = "{\"coat\":7,\"hue\":\"blue\",\"p\":{\"n\":1},\"gloss\":true}";

    static void jsonRelay() {
        demo.rt.relay_text.Box box = (demo.rt.relay_text.Box) decode(
            "JSON newer Box", demo.rt.Rt.getJSONCoder(), JSON_NEWER, new demo.rt.relay_text.Box());
        if (box != null) {
            same("JSON hue's name", box.hue.getXValue(), "blue");
            same("JSON hue's relay id", box.hue.getRelayID(), JsonCoder.JSON_CODER);
            try {
                same("JSON relayed", json(box), JSON_RELAYED);
            } catch (Exception e) {
                fail("JSON relaying: " + e);
            }
            relayRefused("XER relaying what JSON decoded", () -> xer(box, false));
        }
        // A tree with JSON as its only text rule keeps the name the same way.
        demo.rj.relay_text.Box only = (demo.rj.relay_text.Box) decode(
            "JSON-only newer Box", demo.rj.Rj.getJSONCoder(), JSON_NEWER, new demo.rj.relay_text.Box());
        if (only != null) {
            same("JSON-only hue's name", only.hue.getXValue(), "blue");
            try {
                same("JSON-only relayed", json(only), JSON_RELAYED);
            } catch (Exception e) {
                fail("JSON-only relaying: " + e);
            }
        }
        // A known enumerator is written by its own name.
        demo.rt.relay_text.Box known = (demo.rt.relay_text.Box) decode(
            "JSON Box", demo.rt.Rt.getJSONCoder(), "{\"coat\":1,\"hue\":\"green\",\"p\":{\"s\":\"x\"}}",
            new demo.rt.relay_text.Box());
        if (known != null) {
            try {
                same("JSON known enumerator", json(known), "{\"coat\":1,\"hue\":\"green\",\"p\":{\"s\":\"x\"}}");
                same("XER known enumerator", xer(known, true),
                     "<Box><coat>1</coat><hue><green/></hue><p><s>x</s></p></Box>");
            } catch (Exception e) {
                fail("known enumerator: " + e);
            }
        }
    }

    public static void main(String[] args) {
        xerRelay();
        tailRelay();
        jsonRelay();
        if (failures > 0) {
            System.out.println(failures + " failure(s)");
            System.exit(1);
        }
        System.out.println("all passed");
    }
}
