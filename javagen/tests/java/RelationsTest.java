// Decodes PER encodings (aligned and unaligned; the argument "per"), OER encodings (basic
// and canonical; the argument "oer"), BER encodings (the argument "ber"), XER documents
// (the argument "xer") or JSON texts (the argument "json") of
// testdata/java/per-relations.asn through the generated decoders of that rule, with
// automatic decoding on: an open type governed by a
// component relation decodes into a value of the type of the object that its key selects
// (a UNIQUE key found with getObject, a key through a nested SEQUENCE, an OPTIONAL key, a
// SEQUENCE OF element, a key of the outermost SEQUENCE reached through the scope, a class
// without a UNIQUE field looked up by a loop over the objects, a UNIQUE key with a second
// key). A key with no object in the
// set, two objects that match, an absent key, a key that comes after the open type and the option off leave the
// open type undecoded with its octets kept. The octets are worked out by hand from X.691
// (11.8 unconstrained whole numbers, 11.9 length determinants, 12 BOOLEAN, 19 SEQUENCE, 20
// SEQUENCE OF, 30 IA5String, 11.2 open types: a complete encoding as an octet string) and
// from X.696 (10 INTEGER with a length octet, 11 BOOLEAN as FF or 00, 16 SEQUENCE
// preambles, 17 quantity fields, 27 IA5String, 30 open types as length and octets) and
// X.690 (8.2 BOOLEAN, 8.3 INTEGER, 8.9 SEQUENCE, 8.14 tags: AUTOMATIC TAGS makes the open
// types' tags explicit, X.680 31.2.7); the XER documents from X.693 (an open type's value
// as the element named by its type reference, X.680 XMLTypedValue) and the JSON texts from
// X.697 (an open type's value as the JSON value of its type).
// Prints "RelationsTest: ok" when every check holds.
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.OpenType;
import com.vyr.coders.Coder;
import com.vyr.coders.DecoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.DecoderInput;
import com.vyr.coders.json.JsonCoder;
import com.vyr.coders.json.JsonReader;
import com.vyr.coders.oer.OerCoder;
import com.vyr.coders.per.PerCoder;
import com.vyr.coders.xer.XerCoder;
import com.vyr.coders.xer.XerReader;
import java.util.Arrays;
import java.util.function.Function;
import java.util.function.Supplier;
import per_relations.perrelations.*;

public class RelationsTest {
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

    static boolean oer;
    static boolean ber;
    static boolean xer;
    static boolean json;

    // The coder of a variant: aligned and unaligned PER, basic and canonical OER.
    static Coder coder(int variant, boolean automatic) {
        Coder coder;
        if (json) {
            coder = new JsonCoder();
        } else if (xer) {
            coder = new XerCoder();
        } else if (ber) {
            coder = new BerCoder();
        } else if (oer) {
            OerCoder o = new OerCoder();
            o.setCanonical(variant == 1);
            coder = o;
        } else {
            coder = new PerCoder(variant == 0);
        }
        if (automatic) coder.enableOption(Coder.cAUTOMATIC_ENCDEC);
        return coder;
    }

    static int variants() {
        return ber || xer || json ? 1 : 2;
    }

    static String variantName(int variant) {
        if (ber) return " (BER)";
        if (xer) return " (XER)";
        if (json) return " (JSON)";
        return oer ? (variant == 0 ? " (basic)" : " (canonical)") : (variant == 0 ? " (aligned)" : " (unaligned)");
    }

    static AbstractData decode(AbstractData fresh, Coder coder, String octets) throws Exception {
        if (json) {
            JsonReader input = ((JsonCoder) coder).createAsideInput(octets.getBytes(java.nio.charset.StandardCharsets.UTF_8));
            java.lang.reflect.Method m = fresh.getClass().getMethod("decode", JsonCoder.class, JsonReader.class);
            try {
                return (AbstractData) m.invoke(fresh, coder, input);
            } catch (java.lang.reflect.InvocationTargetException e) {
                throw (Exception) e.getCause();
            }
        }
        if (xer) {
            XerCoder x = (XerCoder) coder;
            XerReader input = x.createAsideInput(octets.getBytes(java.nio.charset.StandardCharsets.UTF_8));
            String tag = x.decodeStartTag(input);
            java.lang.reflect.Method m = fresh.getClass().getMethod("decode", XerCoder.class, XerReader.class, String.class);
            try {
                return (AbstractData) m.invoke(fresh, coder, input, tag);
            } catch (java.lang.reflect.InvocationTargetException e) {
                throw (Exception) e.getCause();
            }
        }
        if (ber) {
            DecoderInput input = ((BerCoder) coder).createAsideInput(bytes(octets));
            int tag = input.decodeTagLength();
            java.lang.reflect.Method m = fresh.getClass().getMethod("decode", BerCoder.class, DecoderInput.class, int.class);
            try {
                return (AbstractData) m.invoke(fresh, coder, input, tag);
            } catch (java.lang.reflect.InvocationTargetException e) {
                throw (Exception) e.getCause();
            }
        }
        java.lang.reflect.Method m = fresh.getClass().getMethod("decode", coder.getClass(), InputBitStream.class);
        try {
            return (AbstractData) m.invoke(fresh, coder, new InputBitStream(bytes(octets)));
        } catch (java.lang.reflect.InvocationTargetException e) {
            throw (Exception) e.getCause();
        }
    }

    // What the open type must hold after decoding.
    interface Expectation {
        String check(OpenType open);
    }

    static Expectation decodedAs(Class<?> type, Function<AbstractData, Object> content, Object expected) {
        return open -> {
            AbstractData value = open.getDecodedValue();
            if (value == null) return "not decoded (octets " + hex(open.getEncodedValue()) + ")";
            if (value.getClass() != type) return "decoded as " + value.getClass().getName() + ", not " + type.getName();
            if (open.getEncodedValue() != null) return "octets kept beside the decoded value";
            Object got = content.apply(value);
            return expected.equals(got) ? null : "content " + got + ", expected " + expected;
        };
    }

    static Expectation octetsOnly(String octets) {
        return open -> {
            if (open.getDecodedValue() != null) return "decoded as " + open.getDecodedValue().getClass().getName();
            return Arrays.equals(open.getEncodedValue(), bytes(octets)) ? null
                                                                         : "octets " + hex(open.getEncodedValue()) + ", expected " + octets;
        };
    }

    static final Function<AbstractData, Object> BOOL = v -> ((com.vyr.asn1.BOOLEAN) v).booleanValue();
    static final Function<AbstractData, Object> TEXT = v -> ((com.vyr.asn1.AbstractString) v).stringValue();
    static final Function<AbstractData, Object> NUMBER = v -> ((com.vyr.asn1.INTEGER) v).longValue();

    // Decodes the octets of both variants (automatic decoding on unless `automatic` is
    // false) and checks each open type that `open` picks from the decoded value. The PER
    // rows give the aligned and the unaligned octets, the OER rows one encoding that is
    // both basic and canonical.
    static void row(String label, Supplier<AbstractData> fresh, String[] octets, boolean automatic,
                    Function<AbstractData, OpenType[]> open, Expectation... expected) {
        for (int variant = 0; variant < variants(); ++variant) {
            String where = label + variantName(variant);
            Coder coder = coder(variant, automatic);
            try {
                AbstractData value = decode(fresh.get(), coder, octets[oer ? 0 : variant]);
                OpenType[] opens = open.apply(value);
                if (opens.length != expected.length) {
                    fail(where + ": " + opens.length + " open types, expected " + expected.length);
                    continue;
                }
                for (int i = 0; i < opens.length; ++i) {
                    String problem = opens[i] == null ? "no open type" : expected[i].check(opens[i]);
                    if (problem != null) fail(where + " [" + i + "]: " + problem);
                }
                if (coder.getScope() != null) fail(where + ": the scope is not restored");
            } catch (Exception e) {
                fail(where + ": " + e);
            }
        }
    }

    // The octets of the rule: PER aligned and unaligned, OER, or BER.
    static String[] enc(String aligned, String unaligned, String oerOctets, String berOctets) {
        return new String[] {ber ? berOctets : oer ? oerOctets : aligned, unaligned};
    }

    // Bad octets give a DecoderException, never another exception, and leave the scope as it was.
    static void refused(String label, Supplier<AbstractData> fresh, String[] octets) {
        for (int variant = 0; variant < variants(); ++variant) {
            String where = label + variantName(variant);
            Coder coder = coder(variant, true);
            try {
                decode(fresh.get(), coder, octets[oer ? 0 : variant]);
                fail(where + ": decoded");
            } catch (DecoderException e) {
                if (coder.getScope() != null) fail(where + ": the scope is not restored");
            } catch (Exception e) {
                fail(where + ": " + e);
            }
        }
    }

    static String utf8Hex(String text) {
        return hex(text.getBytes(java.nio.charset.StandardCharsets.UTF_8));
    }

    // The XER documents: the keys select the types; a key without object, two objects that
    // match and an absent key keep the element's text.
    static void xerRows() {
        String flag = "<Flag><true/></Flag>";
        String[] report1 = {"<Report><id>1</id><val>" + flag + "</val></Report>"};
        row("Report 1", Report::new, report1, true, v -> new OpenType[] {((Report) v).val}, decodedAs(Flag.class, BOOL, true));
        row("Report 2", Report::new, new String[] {"<Report><id>2</id><val><Text>hi</Text></val></Report>"}, true,
            v -> new OpenType[] {((Report) v).val}, decodedAs(Text.class, TEXT, "hi"));
        row("Report 3", Report::new, new String[] {"<Report><id>3</id><val>" + flag + "</val></Report>"}, true,
            v -> new OpenType[] {((Report) v).val}, octetsOnly(utf8Hex(flag)));
        row("Report off", Report::new, report1, false, v -> new OpenType[] {((Report) v).val}, octetsOnly(utf8Hex(flag)));
        row("Maybe absent", Maybe::new, new String[] {"<Maybe><val>" + flag + "</val></Maybe>"}, true,
            v -> new OpenType[] {((Maybe) v).val}, octetsOnly(utf8Hex(flag)));
        row("Outer", Outer::new, new String[] {"<Outer><id>2</id><inner><note><true/></note><val><Text>hi</Text></val></inner></Outer>"},
            true, v -> new OpenType[] {((Outer) v)._inner.val}, decodedAs(Text.class, TEXT, "hi"));
        row("Tagged n", Tagged::new, new String[] {"<Tagged><name>n</name><val><Count>5</Count></val></Tagged>"}, true,
            v -> new OpenType[] {((Tagged) v).val}, decodedAs(Count.class, NUMBER, 5L));
        row("Tagged d", Tagged::new, new String[] {"<Tagged><name>d</name><val>" + flag + "</val></Tagged>"}, true,
            v -> new OpenType[] {((Tagged) v).val}, octetsOnly(utf8Hex(flag)));
        // The selected type's element is not there, or has text after it.
        refused("Report other element", Report::new, new String[] {"<Report><id>1</id><val><Text>hi</Text></val></Report>"});
        refused("Report text after", Report::new, new String[] {"<Report><id>1</id><val>" + flag + flag + "</val></Report>"});
        if (failures == 0) System.out.println("RelationsTest: ok");
        System.exit(failures == 0 ? 0 : 1);
    }

    // The JSON texts: the keys select the types; a key without object, two objects that
    // match and an absent key keep the value's text.
    static void jsonRows() {
        String[] report1 = {"{\"id\":1,\"val\":true}"};
        row("Report 1", Report::new, report1, true, v -> new OpenType[] {((Report) v).val}, decodedAs(Flag.class, BOOL, true));
        row("Report 2", Report::new, new String[] {"{\"id\":2,\"val\":\"hi\"}"}, true,
            v -> new OpenType[] {((Report) v).val}, decodedAs(Text.class, TEXT, "hi"));
        row("Report 3", Report::new, new String[] {"{\"id\":3,\"val\":true}"}, true,
            v -> new OpenType[] {((Report) v).val}, octetsOnly(utf8Hex("true")));
        row("Report off", Report::new, report1, false, v -> new OpenType[] {((Report) v).val}, octetsOnly(utf8Hex("true")));
        row("Maybe absent", Maybe::new, new String[] {"{\"val\":true}"}, true, v -> new OpenType[] {((Maybe) v).val},
            octetsOnly(utf8Hex("true")));
        row("Batch", Batch::new, new String[] {"{\"id\":1,\"vals\":[true,false]}"}, true,
            v -> new OpenType[] {(OpenType) ((Batch) v).vals.elements.get(0), (OpenType) ((Batch) v).vals.elements.get(1)},
            decodedAs(Flag.class, BOOL, true), decodedAs(Flag.class, BOOL, false));
        row("Outer", Outer::new, new String[] {"{\"id\":2,\"inner\":{\"note\":true,\"val\":\"hi\"}}"}, true,
            v -> new OpenType[] {((Outer) v)._inner.val}, decodedAs(Text.class, TEXT, "hi"));
        row("Tagged n", Tagged::new, new String[] {"{\"name\":\"n\",\"val\":5}"}, true,
            v -> new OpenType[] {((Tagged) v).val}, decodedAs(Count.class, NUMBER, 5L));
        row("Tagged d", Tagged::new, new String[] {"{\"name\":\"d\",\"val\":true}"}, true,
            v -> new OpenType[] {((Tagged) v).val}, octetsOnly(utf8Hex("true")));
        // The selected type cannot read the value.
        refused("Report other value", Report::new, new String[] {"{\"id\":1,\"val\":\"hi\"}"});
        if (failures == 0) System.out.println("RelationsTest: ok");
        System.exit(failures == 0 ? 0 : 1);
    }

    public static void main(String[] args) {
        oer = args.length > 0 && args[0].equals("oer");
        ber = args.length > 0 && args[0].equals("ber");
        xer = args.length > 0 && args[0].equals("xer");
        json = args.length > 0 && args[0].equals("json");
        if (xer) {
            xerRows();
            return;
        }
        if (json) {
            jsonRows();
            return;
        }
        Expectation flagTrue = decodedAs(Flag.class, BOOL, true);
        Expectation flagFalse = decodedAs(Flag.class, BOOL, false);
        Expectation hi = decodedAs(Text.class, TEXT, "hi");
        // The contents of Flag TRUE: PER 80 (one bit, padded), OER FF, BER 0101FF.
        String t = ber ? "0101FF" : oer ? "FF" : "80";

        // id 1: Flag TRUE; id 2: Text "hi", 02 6869 in aligned PER and OER (8-bit
        // characters), 02 D1A4 unaligned (7-bit characters).
        row("Report 1", Report::new, enc("01010180", "01010180", "010101FF", "3008800101A1030101FF"), true,
            v -> new OpenType[] {((Report) v).val}, flagTrue);
        row("Report 2", Report::new, enc("010203026869", "01020302D1A4", "010203026869", "3009800102A10416026869"), true,
            v -> new OpenType[] {((Report) v).val}, hi);
        // No object has the key 3: the octets stay.
        row("Report 3", Report::new, enc("01030180", "01030180", "010301FF", "3008800103A1030101FF"), true,
            v -> new OpenType[] {((Report) v).val}, octetsOnly(t));
        // The coder's option off: the octets stay although an object matches.
        row("Report off", Report::new, enc("01010180", "01010180", "010101FF", "3008800101A1030101FF"), false,
            v -> new OpenType[] {((Report) v).val}, octetsOnly(t));
        // head { flag FALSE, code 1 }, body Flag TRUE.
        row("Nested", Nested::new, enc("0001010180", "008080C000", "00010101FF", "300DA006800100810101A1030101FF"), true,
            v -> new OpenType[] {((Nested) v).body}, flagTrue);
        // The OPTIONAL key present (preamble bit 1), then absent (preamble bit 0): no lookup.
        row("Maybe present", Maybe::new, enc("8001010180", "808080C000", "80010101FF", "3008800101A1030101FF"), true,
            v -> new OpenType[] {((Maybe) v).val}, flagTrue);
        row("Maybe absent", Maybe::new, enc("000180", "00C000", "0001FF", "3005A1030101FF"), true,
            v -> new OpenType[] {((Maybe) v).val}, octetsOnly(t));
        // Two Entry values in a SEQUENCE OF (PER count 02, OER quantity 01 02), each decoded
        // through its own key.
        row("Entries", Entries::new, enc("0201010180010203026869", "020101018001020302D1A4", "0102010101FF010203026869", "3017A0153008800101A1030101FF3009800102A10416026869"),
            true, v -> new OpenType[] {((Entries) v).items.elements.get(0).val, ((Entries) v).items.elements.get(1).val},
            flagTrue, hi);
        // id 1 and a SEQUENCE OF two open types: the key of the outermost SEQUENCE through the scope.
        row("Batch", Batch::new, enc("01010201800100", "01010201800100", "0101010201FF0100", "300B800101A1060101FF010100"), true,
            v -> new OpenType[] {(OpenType) ((Batch) v).vals.elements.get(0), (OpenType) ((Batch) v).vals.elements.get(1)},
            flagTrue, flagFalse);
        // id 2, inner { note TRUE, val Text "hi" }: the key one level up, through the scope.
        row("Outer", Outer::new, enc("01028003026869", "0102818168D200", "0102FF03026869", "300E800102A1098001FFA10416026869"), true,
            v -> new OpenType[] {((Outer) v)._inner.val}, hi);
        // A SEQUENCE OF SEQUENCE, one element: the key of the element being decoded.
        row("Chain", Chain::new, enc("0101010180", "0101010180", "0101010101FF", "300A3008800101A1030101FF"), true,
            v -> new OpenType[] {((Chain) v).elements.get(0).val}, flagTrue);
        // The key comes after the open type: it is not known when the open type is read.
        row("Late", Late::new, enc("01800101", "01800101", "01FF0101", "3008A0030101FF810101"), true, v -> new OpenType[] {((Late) v).val},
            octetsOnly(t));
        // No UNIQUE field: the loop over the objects; "b" (62, 7 bits C4 unaligned) selects
        // Flag, "n" (6E) selects Count, whose complete encoding of 5 is 01 05.
        row("Tagged b", Tagged::new, enc("01620180", "01C40300", "016201FF", "3008800162A1030101FF"), true,
            v -> new OpenType[] {((Tagged) v).val}, flagTrue);
        row("Tagged n", Tagged::new, enc("016E020105", "01DC04020A", "016E020105", "300880016EA103020105"), true,
            v -> new OpenType[] {((Tagged) v).val}, decodedAs(Count.class, NUMBER, 5L));
        // Two objects named "d": no single object matches.
        row("Tagged d", Tagged::new, enc("01640180", "01C80300", "016401FF", "3008800164A1030101FF"), true,
            v -> new OpenType[] {((Tagged) v).val}, octetsOnly(t));
        row("Tagged x", Tagged::new, enc("01780180", "01F00300", "017801FF", "3008800178A1030101FF"), true,
            v -> new OpenType[] {((Tagged) v).val}, octetsOnly(t));
        // The UNIQUE key found with getObject, the second key compared: kind TRUE, id 1
        // selects Flag; kind FALSE with id 1 matches no object.
        row("Paired", Paired::new, enc("8001010180", "808080C000", "FF010101FF", "300B8001FF810101A2030101FF"), true,
            v -> new OpenType[] {((Paired) v).val}, flagTrue);
        row("Paired other kind", Paired::new, enc("0001010180", "008080C000", "00010101FF", "300B800100810101A2030101FF"), true,
            v -> new OpenType[] {((Paired) v).val}, octetsOnly(t));

        // The selected type cannot be read from the octets: an empty encoding for a BOOLEAN,
        // a length beyond the octets of an IA5String, an open type cut short.
        refused("Report empty contents", Report::new, enc("010100", "010100", "010100", "3007800101A1020100"));
        refused("Report short contents", Report::new, enc("010202056869", "010202056869", "0102020568", "3009800102A10416056869"));
        refused("Report truncated", Report::new, enc("010102", "010102", "010102", "3008800101A1030101"));

        if (failures == 0) System.out.println("RelationsTest: ok");
        System.exit(failures == 0 ? 0 : 1);
    }
}
