// Values of a newer version of the types of unknown-enumerators.asn and relay-extensions.asn
// (enumerators and components added after the extension marker) decoded with the older
// types. Octets and documents are worked out from X.690, X.691, X.693 and X.697:
//   Shade (and Tone) ::= ENUMERATED { light, dark, ..., dim, pale }: pale is 3, under BER 0A 01 03; under
//     PER (14.3, 11.6) the extension bit 1, then index 1 of the additions as a normally small
//     number (0 and six bits 000001): 10000001, 81, in both variants;
//   Tints ::= SEQUENCE { first Shade, second Fixed } with { pale, off }: 30 06 80 01 03 81 01 01;
//     under PER the eight bits of pale and the one bit of off: 10000001 1, padded 81 80;
//   Paint ::= SEQUENCE { coat INTEGER, hue Hue, ..., gloss BOOLEAN } with Hue ::= ENUMERATED
//     { red, green, ..., blue } and { coat 7, hue blue, gloss TRUE }:
//     30 09 80 01 07 81 01 02 82 01 FF.
// Without -relaySafe an unknown enumerator decodes to the class's unknownEnumerator(); with it
// the value (under PER its index, under XER and JSON its name) and the coder that read it are
// kept, and a BER or PER value re-encodes to the same octets.
// A value that a non-extensible enumeration does not define is refused under every rule.
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.Coder;
import com.vyr.asn1.Enumerated;
import com.vyr.coders.DecoderException;
import com.vyr.util.ExceptionDescriptor;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;

public class UnknownEnumeratorsTest {
    static int failures = 0;

    static void fail(String what) {
        ++failures;
        System.out.println("FAILED: " + what);
    }

    static byte[] octets(String hex) {
        hex = hex.replace(" ", "");
        byte[] bytes = new byte[hex.length() / 2];
        for (int i = 0; i < bytes.length; ++i) bytes[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
        return bytes;
    }

    static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder();
        for (byte b : bytes) {
            if (text.length() > 0) text.append(' ');
            text.append(String.format("%02X", b & 0xFF));
        }
        return text.toString();
    }

    static AbstractData decode(String what, Coder coder, byte[] input, AbstractData prototype) {
        try {
            return coder.decode(new ByteArrayInputStream(input), prototype);
        } catch (Exception e) {
            fail(what + ": " + e);
            return null;
        }
    }

    static AbstractData decodeOctets(String what, Coder coder, String input, AbstractData prototype) {
        return decode(what, coder, octets(input), prototype);
    }

    static AbstractData decodeText(String what, Coder coder, String input, AbstractData prototype) {
        return decode(what, coder, input.getBytes(StandardCharsets.UTF_8), prototype);
    }

    static void reencodes(String what, Coder coder, AbstractData value, String expected) {
        if (value == null) return;
        try {
            ByteArrayOutputStream sink = new ByteArrayOutputStream();
            coder.encode(value, sink);
            String got = hex(sink.toByteArray());
            if (!got.equals(expected)) fail(what + ": re-encoded as " + got + " instead of " + expected);
        } catch (Exception e) {
            fail(what + ": re-encoding: " + e);
        }
    }

    static void refused(String what, Coder coder, byte[] input, AbstractData prototype) {
        try {
            AbstractData value = coder.decode(new ByteArrayInputStream(input), prototype);
            fail(what + ": decoded as " + value + " instead of failing");
        } catch (Exception e) {
            Throwable cause = e.getCause();
            if (!(cause instanceof DecoderException)
                    || ((DecoderException) cause).getDescriptor() != ExceptionDescriptor._not_enumerated)
                fail(what + ": refused with " + e + ", not as a value that is no enumerator");
        }
    }

    // The enumerator is the unknown one and, relayed, keeps the value and the coder's identity.
    static void unknown(String what, Enumerated e, long value, String relayID) {
        if (e == null) {
            fail(what + ": no enumerator");
            return;
        }
        if (!e.isUnknownEnumerator()) fail(what + ": " + e + " is not the unknown enumerator");
        if (relayID != null) {
            com.vyr.asn1.RelaySafeEnumerated r = (com.vyr.asn1.RelaySafeEnumerated) e;
            if (e.longValue() != value) fail(what + ": keeps " + e.longValue() + " instead of " + value);
            if (r.getRelayID() != relayID) fail(what + ": relay id " + r.getRelayID() + " instead of " + relayID);
        }
    }

    static void plain() {
        Coder[] binary = {demo.plain.Plain.getBERCoder(), demo.plain.Plain.getPERAlignedCoder(),
                          demo.plain.Plain.getPERUnalignedCoder()};
        String[] names = {"BER", "PER aligned", "PER unaligned"};
        String[] shade = {"0A 01 03", "81", "81"};
        String[] tints = {"30 06 80 01 03 81 01 01", "81 80", "81 80"};
        for (int i = 0; i < 3; ++i) {
            AbstractData s = decodeOctets(names[i] + " Tone pale", binary[i], shade[i],
                                          demo.plain.unknown_enumerators.Tone.Tone_light);
            if (s != null) unknown(names[i] + " Tone pale", (Enumerated) s, 0, null);
            if (s != null && s != demo.plain.unknown_enumerators.Tone.unknownEnumerator())
                fail(names[i] + " Tone pale: not the class's unknown enumerator");
            demo.plain.unknown_enumerators.Tints t = (demo.plain.unknown_enumerators.Tints) decodeOctets(
                    names[i] + " Tints", binary[i], tints[i], new demo.plain.unknown_enumerators.Tints());
            if (t != null) {
                unknown(names[i] + " Tints first", t.getFirst(), 0, null);
                if (t.getSecond() != demo.plain.unknown_enumerators.Fixed.Fixed_off)
                    fail(names[i] + " Tints second: " + t.getSecond());
            }
        }
        // A known enumerator stays itself: dark is 1 (0A 01 01), under PER the bit 0 of the
        // extension and index 1 of the root in one bit: 01, 40.
        String[] dark = {"0A 01 01", "40", "40"};
        for (int i = 0; i < 3; ++i) {
            AbstractData s = decodeOctets(names[i] + " Tone dark", binary[i], dark[i],
                                          demo.plain.unknown_enumerators.Tone.Tone_light);
            if (s != null && s != demo.plain.unknown_enumerators.Tone.Tone_dark) fail(names[i] + " Tone dark: " + s);
        }
        // Lever ::= ENUMERATED { up, down } and Fixed have no unknown enumerator: 2 is refused.
        refused("BER Lever 2", binary[0], octets("0A 01 02"), demo.plain.unknown_enumerators.Lever.up);
        refused("BER Tints second 2", binary[0], octets("30 06 80 01 01 81 01 02"),
                new demo.plain.unknown_enumerators.Tints());

        Coder xer = demo.plain.Plain.getXERCoder();
        AbstractData xs = decodeText("XER Tone pale", xer, "<Tone><pale/></Tone>",
                                     demo.plain.unknown_enumerators.Tone.Tone_light);
        if (xs != null) unknown("XER Tone pale", (Enumerated) xs, 0, null);
        demo.plain.unknown_enumerators.Tints xt = (demo.plain.unknown_enumerators.Tints) decodeText(
                "XER Tints", xer, "<Tints><first><pale/></first><second><off/></second></Tints>",
                new demo.plain.unknown_enumerators.Tints());
        if (xt != null) {
            unknown("XER Tints first", xt.getFirst(), 0, null);
            if (xt.getSecond() != demo.plain.unknown_enumerators.Fixed.Fixed_off) fail("XER Tints second: " + xt.getSecond());
        }
        AbstractData xd = decodeText("XER Tone dark", xer, "<Tone><dark/></Tone>",
                                     demo.plain.unknown_enumerators.Tone.Tone_light);
        if (xd != null && xd != demo.plain.unknown_enumerators.Tone.Tone_dark) fail("XER Shade dark: " + xd);
        refused("XER Lever maybe", xer, "<Lever><maybe/></Lever>".getBytes(StandardCharsets.UTF_8),
                demo.plain.unknown_enumerators.Lever.up);

        Coder json = demo.plain.Plain.getJSONCoder();
        AbstractData js = decodeText("JSON Tone pale", json, "\"pale\"", demo.plain.unknown_enumerators.Tone.Tone_light);
        if (js != null) unknown("JSON Tone pale", (Enumerated) js, 0, null);
        demo.plain.unknown_enumerators.Tints jt = (demo.plain.unknown_enumerators.Tints) decodeText(
                "JSON Tints", json, "{\"first\":\"pale\",\"second\":\"off\"}", new demo.plain.unknown_enumerators.Tints());
        if (jt != null) {
            unknown("JSON Tints first", jt.getFirst(), 0, null);
            if (jt.getSecond() != demo.plain.unknown_enumerators.Fixed.Fixed_off) fail("JSON Tints second: " + jt.getSecond());
        }
        AbstractData jd = decodeText("JSON Tone dark", json, "\"dark\"", demo.plain.unknown_enumerators.Tone.Tone_light);
        if (jd != null && jd != demo.plain.unknown_enumerators.Tone.Tone_dark) fail("JSON Shade dark: " + jd);
        refused("JSON Lever maybe", json, "\"maybe\"".getBytes(StandardCharsets.UTF_8),
                demo.plain.unknown_enumerators.Lever.up);
    }

    static void relayed() {
        // BER: the unknown value and BER_CODER are kept; the octets come back unchanged.
        Coder ber = demo.relay.Relay.getBERCoder();
        AbstractData s = decodeOctets("relayed BER Tone pale", ber, "0A 01 03",
                                      demo.relay.relay_enumerators.Shade.light);
        if (s != null) unknown("relayed BER Tone pale", (Enumerated) s, 3, com.vyr.coders.ber.BerCoder.BER_CODER);
        reencodes("relayed BER Tone pale", ber, s, "0A 01 03");

        // PER: the index among the extension additions is kept (root count 2 + 1), and the
        // coder's variant as relay id.
        Coder[] per = {demo.relay.Relay.getPERAlignedCoder(), demo.relay.Relay.getPERUnalignedCoder()};
        String[] ids = {com.vyr.coders.per.PerCoder.PER_ALIGNED_CODER, com.vyr.coders.per.PerCoder.PER_UNALIGNED_CODER};
        for (int i = 0; i < 2; ++i) {
            String what = "relayed " + ids[i];
            AbstractData ps = decodeOctets(what + " Tone pale", per[i], "81", demo.relay.relay_enumerators.Shade.light);
            if (ps != null) unknown(what + " Tone pale", (Enumerated) ps, 3, ids[i]);
            reencodes(what + " Tone pale", per[i], ps, "81");
            // An extension index of 2^32 (after the bit 1, the normally small number as 1 and
            // a semi-constrained number of 5 octets, aligned from an octet boundary) cannot be
            // kept with its index: refused, not kept under an index cut down to a known one.
            String far = i == 0 ? "C0 05 01 00 00 00 00" : "C1 40 40 00 00 00 00";
            try {
                AbstractData decoded = per[i].decode(new java.io.ByteArrayInputStream(octets(far)),
                                                     demo.relay.relay_enumerators.Shade.light);
                fail(what + " Tone 2^32: decoded as " + decoded);
            } catch (com.vyr.asn1.DecodeFailedException e) {
                if (!(e.getCause() instanceof com.vyr.coders.DecoderException)
                    || ((com.vyr.coders.DecoderException) e.getCause()).getDescriptor()
                           != com.vyr.util.ExceptionDescriptor._not_enumerated)
                    fail(what + " Tone 2^32: refused with " + e + " / " + e.getCause());
            } catch (Exception e) {
                fail(what + " Tone 2^32: " + e);
            }
        }

        // XER and JSON (a decode-only tree): the name read and the coder are kept.
        String[][] texts = {{"XER", "<Shade><pale/></Shade>", com.vyr.coders.xer.XerCoder.XER_CODER},
                            {"JSON", "\"pale\"", com.vyr.coders.json.JsonCoder.JSON_CODER}};
        Coder[] text = {demo.relaytext.Relaytext.getXERCoder(), demo.relaytext.Relaytext.getJSONCoder()};
        for (int i = 0; i < 2; ++i) {
            String what = "relayed " + texts[i][0] + " Shade pale";
            AbstractData ts = decodeText(what, text[i], texts[i][1], demo.relaytext.relay_enumerators.Shade.light);
            if (ts == null) continue;
            com.vyr.asn1.XRelaySafeEnumerated x = (com.vyr.asn1.XRelaySafeEnumerated) ts;
            if (!x.isUnknownEnumerator()) fail(what + ": " + x + " is not the unknown enumerator");
            if (!"pale".equals(x.getUnknownName())) fail(what + ": keeps the name " + x.getUnknownName());
            if (x.getRelayID() != texts[i][2]) fail(what + ": relay id " + x.getRelayID() + " instead of " + texts[i][2]);
        }

        // A newer SEQUENCE value with an unknown enumerator and an unknown extension: both
        // are kept and the value re-encodes to the octets it came in.
        String paint = "30 09 80 01 07 81 01 02 82 01 FF";
        demo.relayext.relay_extensions.Paint p = (demo.relayext.relay_extensions.Paint) decodeOctets(
                "relayed BER Paint", demo.relayext.Relayext.getBERCoder(), paint,
                new demo.relayext.relay_extensions.Paint());
        if (p != null) {
            if (p.getCoat() != 7) fail("relayed BER Paint coat: " + p.getCoat());
            unknown("relayed BER Paint hue", p.getHue(), 2, com.vyr.coders.ber.BerCoder.BER_CODER);
            if (p.numberOfUnknownExtensions() != 1)
                fail("relayed BER Paint: " + p.numberOfUnknownExtensions() + " unknown extensions kept");
            else if (!hex(p.getUnknownExtension(0)).equals("82 01 FF"))
                fail("relayed BER Paint: kept " + hex(p.getUnknownExtension(0)));
        }
        reencodes("relayed BER Paint", demo.relayext.Relayext.getBERCoder(), p, paint);
    }

    public static void main(String[] args) {
        plain();
        relayed();
        if (failures > 0) {
            System.out.println(failures + " failure(s)");
            System.exit(1);
        }
        System.out.println("all passed");
    }
}
