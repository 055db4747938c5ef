// Runs the JSON methods that jalvern -toed -json writes for testdata/java/per-deferred.asn
// (package per_deferred.perdeferred): components whose decoding is deferred. A component
// keeps the JSON text of its type's value (X.697: Inner {a 5, b TRUE} is the object
// {"a":5,"b":true}, Count 5 the number 5); the encoders write that text as it stands in the
// place of the value (X.697 21: the SEQUENCE's object with the identifiers as keys; 22: the
// CHOICE's object of one key; 20: the list's array), the decoders keep the text of the
// value undecoded and the decode method gives the value on request.
// Prints "ok" or the failures and exits 1.
import com.vyr.asn1.*;
import com.vyr.coders.json.JsonCoder;
import com.vyr.coders.json.JsonReader;
import com.vyr.coders.json.JsonWriter;
import java.nio.charset.StandardCharsets;
import per_deferred.perdeferred.*;

public class JsonDeferredRoundTrip {
    static int failures = 0;

    interface Encoder {
        void encode(JsonCoder coder, JsonWriter sink) throws Exception;
    }

    interface Decoder {
        AbstractData decode(JsonCoder coder, JsonReader source) throws Exception;
    }

    static void fail(String what) {
        System.out.println("FAILED: " + what);
        ++failures;
    }

    static void same(String what, Object got, Object expected) {
        if (got == null ? expected != null : !got.equals(expected)) fail(what + ": " + got + " instead of " + expected);
    }

    static String text(byte[] octets) {
        return octets == null ? "null" : new String(octets, StandardCharsets.UTF_8);
    }

    static byte[] octets(String text) {
        return text.getBytes(StandardCharsets.UTF_8);
    }

    static void encodes(String what, Encoder encoder, String expected) {
        try {
            JsonCoder coder = new JsonCoder();
            JsonWriter sink = coder.createAsideOutput();
            encoder.encode(coder, sink);
            same(what, sink.toString(), expected);
        } catch (Exception e) {
            fail(what + ": " + e);
        }
    }

    static AbstractData decodes(String what, Decoder decoder, String doc) {
        try {
            JsonCoder coder = new JsonCoder();
            JsonReader source = coder.createAsideInput(octets(doc));
            AbstractData value = decoder.decode(coder, source);
            coder.completeAsideInput(source);
            return value;
        } catch (Exception e) {
            fail(what + ": " + e);
            return null;
        }
    }

    static void refused(String what, Decoder decoder, String doc) {
        try {
            JsonCoder coder = new JsonCoder();
            JsonReader source = coder.createAsideInput(octets(doc));
            decoder.decode(coder, source);
            coder.completeAsideInput(source);
            fail(what + ": nothing was thrown");
        } catch (com.vyr.coders.DecoderException e) {
            // expected
        } catch (Exception e) {
            fail(what + ": " + e);
        }
    }

    static Inner inner(long a, boolean b) {
        return new Inner(a, b);
    }

    public static void main(String[] args) throws Exception {
        Coder rule = per_deferred.Per_deferred.getJSONCoder();
        final String full = "{\"flag\":true,\"later\":{\"a\":5,\"b\":true},\"count\":5,\"tail\":9}";

        Holder h = new Holder();
        h.setFlag(new BOOLEAN(true));
        h.setLater(inner(5, true));
        h.encodeLater(rule);
        h.setCount(new Count(5));
        h.encodeCount(rule);
        h.setTail(9);
        same("later after encodeLater", text(h.getEncodedLater()), "{\"a\":5,\"b\":true}");
        same("count after encodeCount", text(h.getEncodedCount()), "5");
        encodes("Holder", h::encode, full);
        Holder d = (Holder) decodes("Holder", (c, s) -> new Holder().decode(c, s), full);
        if (d != null) {
            same("decoded later", text(d.getEncodedLater()), "{\"a\":5,\"b\":true}");
            same("decoded count", text(d.getEncodedCount()), "5");
            same("later before decodeLater", d.getLater(), null);
            d.decodeLater(rule);
            same("later after decodeLater", d.getLater(), inner(5, true));
            d.decodeCount(rule);
            same("count after decodeCount", d.getCount(), new Count(5));
            encodes("Holder decoded and written again", d::encode, full);
        }
        // The kept text is written back as it stands: its keys in the order read, never
        // put in the order of the type's components.
        final String reordered = "{\"flag\":true,\"later\":{\"b\":true,\"a\":5},\"tail\":9}";
        Holder r = (Holder) decodes("Holder with later's keys reordered", (c, s) -> new Holder().decode(c, s), reordered);
        if (r != null) {
            same("reordered later kept", text(r.getEncodedLater()), "{\"b\":true,\"a\":5}");
            same("absent count", r.hasCount(), false);
            encodes("Holder with reordered later written again", r::encode, reordered);
            r.decodeLater(rule);
            same("reordered later decoded", r.getLater(), inner(5, true));
        }
        Holder without = new Holder();
        without.setFlag(new BOOLEAN(true));
        without.setLater(inner(5, true));
        without.encodeLater(rule);
        without.setTail(9);
        encodes("Holder without count", without::encode, "{\"flag\":true,\"later\":{\"a\":5,\"b\":true},\"tail\":9}");
        // The kept value is not decoded while the object is read, but it must be a whole
        // JSON value.
        refused("Holder whose later is cut off", (c, s) -> new Holder().decode(c, s), "{\"flag\":true,\"later\":{\"a\":5,");
        refused("Holder without later", (c, s) -> new Holder().decode(c, s), "{\"flag\":true,\"tail\":9}");

        // A value never encoded has no text to write.
        Holder unencoded = new Holder();
        unencoded.setFlag(new BOOLEAN(true));
        unencoded.setLater(inner(5, true));
        unencoded.setTail(9);
        try {
            JsonCoder coder = new JsonCoder();
            unencoded.encode(coder, coder.createAsideOutput());
            fail("a deferred component without its text was written");
        } catch (com.vyr.coders.EncoderException e) {
            // expected
        }

        // CHOICE: the object of the one alternative's key.
        Pick pick = new Pick();
        pick.setLater(inner(5, true));
        pick.encodeLater(rule);
        final String pickText = "{\"later\":{\"a\":5,\"b\":true}}";
        encodes("Pick later", pick::encode, pickText);
        Pick dp = (Pick) decodes("Pick later", (c, s) -> new Pick().decode(c, s), pickText);
        if (dp != null) {
            same("Pick chooses later", dp.hasLater(), true);
            same("Pick later kept", text(dp.getEncodedLater()), "{\"a\":5,\"b\":true}");
            dp.decodeLater(rule);
            same("Pick later decoded", dp.getChosenValue(), inner(5, true));
            encodes("Pick decoded and written again", dp::encode, pickText);
        }
        Pick dn = (Pick) decodes("Pick now", (c, s) -> new Pick().decode(c, s), "{\"now\":2}");
        if (dn != null) same("Pick now", dn.hasNow() ? dn.getNow().longValue() : -1L, 2L);

        // SEQUENCE OF: the array of the elements' texts (Inner {a 6, b FALSE} is
        // {"a":6,"b":false}).
        Many many = new Many();
        many.add(inner(6, false));
        many.add(inner(5, true));
        many.encode(rule, 0);
        many.encode(rule, 1);
        final String manyText = "[{\"a\":6,\"b\":false},{\"a\":5,\"b\":true}]";
        encodes("Many", many::encode, manyText);
        Many dm = (Many) decodes("Many", (c, s) -> new Many().decode(c, s), manyText);
        if (dm != null) {
            same("Many size", dm.getSize(), 2);
            same("Many element 0", text(dm.getEncoded(0)), "{\"a\":6,\"b\":false}");
            same("Many element 1", text(dm.getEncoded(1)), "{\"a\":5,\"b\":true}");
            dm.decode(rule, 0);
            same("Many element 0 decoded", dm.get(0), inner(6, false));
            encodes("Many decoded and written again", dm::encode, manyText);
        }
        Many empty = (Many) decodes("Many empty", (c, s) -> new Many().decode(c, s), "[]");
        if (empty != null) same("Many empty size", empty.getSize(), 0);
        refused("Many with an element cut off", (c, s) -> new Many().decode(c, s), "[{\"a\":6,\"b\":false},{\"a\"");

        if (failures > 0) System.exit(1);
        System.out.println("ok");
    }
}
