// The carriers of testdata/java/containing-matrix.asn (package demo.cm.containingmatrix, a
// -toed tree of every rule): for each pair of (rule of the carrier, rule of the contents) a
// carrier <carrier>Of<contents>, and six BIT STRING carriers <carrier>BitsOf<contents>, whose
// contained types are no PDUs. Each carrier holds a value of its contained type, encodes under
// its carrier's rule with the coder's option for contained values on, and must give the
// octets worked out below; decoded back it must give the contained value again. A carrier of
// another rule than JSON does not code JSON contents: its encoder refuses the value and its
// decoder keeps the octets (XER's refuses them too).
//
// The contained values and their encodings, by rule of the contents (automatic tags):
//   Pair { b TRUE, a 5 }   BER, DER (X.690 8.9, 8.2, 8.3): 30 06 80 01 FF 81 01 05
//                          PER aligned (X.691 12, 13.2.5: one octet after alignment): 80 05
//                          PER unaligned (the bit, then 8 bits): 82 80
//                          OER, COER (X.696 12, 10.2: one octet): FF 05
//   Shade green (index 1 of 3): BER 0A 01 01; PER (2 bits 01) 40; OER (X.696 11) 01
//   Level 300, (0..65535): BER 02 02 01 2C; PER (two octets, X.691 13.2.5) 01 2C; OER (fixed
//                          two octets, X.696 10.3) 01 2C
//   Pick n:3, CHOICE { n INTEGER (0..7), s IA5String }: BER 80 01 03; PER (index bit 0, then
//                          3 bits 011) 30; OER (X.696 20: tag octet 80 of [0], value 03) 80 03
//   INTEGER (0..65535) 300 without a reference name: as Level.
//   SEQUENCE { x INTEGER (0..9) } { x 3 } without a reference name: BER 30 03 80 01 03;
//                          PER (4 bits 0011) 30; OER 03.
//   canonical XER (X.693 9): the element of the type's reference name, or of its built-in
//     name ("INTEGER") when it has none: <Pair><b><true/></b><a>5</a></Pair>,
//     <Shade><green/></Shade>, <Level>300</Level>, <Pick><n>3</n></Pick>, <INTEGER>300</INTEGER>,
//     <SEQUENCE><x>3</x></SEQUENCE>;
//   basic XER: the same elements, with the coder's layout (a line for each component,
//     indented by two spaces, which X.693 8.1.4 allows between elements), but without layout
//     from a canonical XER carrier, whose settings the aside coder takes;
//   JSON (X.697): {"b":true,"a":5}, "green", 300, {"n":3}, 300, {"x":3}.
// The carriers around n octets of contents (n < 128 here):
//   BER, DER: 04 n and the octets (X.690 8.7); a BIT STRING 03 n+1 00 and the octets (8.6);
//   PER aligned and unaligned: the length n, then the octets (X.691 17.8, 11.9); a BIT STRING
//     the length in bits, 8n, in one octet below 128, else in two (10xxxxxx), then the bits;
//   OER, COER: the length n, then the octets (X.696 17); a BIT STRING n+1, 00 and the octets;
//   XER, canonical XER: the carrier's element holding the octets as upper-case hexadecimal
//     digits (X.693 12.7);
//   JSON: a string of the octets' hexadecimal digits (X.697 23).
// Prints "ContainingMatrixTest: passed" or the failures and exits 1.
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.AbstractOpenType;
import com.vyr.coders.Coder;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.DecoderInput;
import com.vyr.coders.ber.DecoderInputByteBuffer;
import com.vyr.coders.ber.EncoderOutput;
import com.vyr.coders.der.DerCoder;
import com.vyr.coders.json.JsonCoder;
import com.vyr.coders.json.JsonReader;
import com.vyr.coders.json.JsonWriter;
import com.vyr.coders.oer.OerCoder;
import com.vyr.coders.per.PerCoder;
import com.vyr.coders.xer.XerCoder;
import com.vyr.coders.xer.XerReader;
import com.vyr.coders.xer.XerWriter;
import java.lang.reflect.Constructor;
import java.lang.reflect.InvocationTargetException;
import java.nio.charset.StandardCharsets;

public class ContainingMatrixTest {
    static int failures = 0;

    static final String PACKAGE = "demo.cm.containingmatrix.";
    static final String[] RULES = {"Ber", "Der", "Per", "Uper", "Oer", "Coer", "Xer", "Cxer", "Json"};
    // The contained type of <carrier i>Of<contents j> is TYPES[(i + j) % 5].
    static final String[] TYPES = {"Pair", "Shade", "Level", "Pick", "INTEGER", "SEQUENCE"};

    static final String[] CANONICAL = {"<Pair><b><true/></b><a>5</a></Pair>", "<Shade><green/></Shade>",
                                       "<Level>300</Level>", "<Pick><n>3</n></Pick>", "<INTEGER>300</INTEGER>",
                                       "<SEQUENCE><x>3</x></SEQUENCE>"};
    static final String[] BASIC = {"<Pair>\n  <b><true/></b>\n  <a>5</a>\n</Pair>", "<Shade><green/></Shade>",
                                   "<Level>300</Level>", "<Pick>\n  <n>3</n>\n</Pick>", "<INTEGER>300</INTEGER>",
                                   "<SEQUENCE>\n  <x>3</x>\n</SEQUENCE>"};
    static final String[] JSON = {"{\"b\":true,\"a\":5}", "\"green\"", "300", "{\"n\":3}", "300", "{\"x\":3}"};
    static final String[] BER = {"30 06 80 01 FF 81 01 05", "0A 01 01", "02 02 01 2C", "80 01 03", "02 02 01 2C",
                                 "30 03 80 01 03"};
    static final String[] PER = {"80 05", "40", "01 2C", "30", "01 2C", "30"};
    static final String[] UPER = {"82 80", "40", "01 2C", "30", "01 2C", "30"};
    static final String[] OER = {"FF 05", "01", "01 2C", "80 03", "01 2C", "03"};

    static void fail(String what) {
        ++failures;
        System.out.println("FAILED: " + what);
    }

    static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder();
        for (byte b : bytes) {
            if (text.length() > 0) text.append(' ');
            text.append(String.format("%02X", b & 0xFF));
        }
        return text.toString();
    }

    static byte[] octets(String hex) {
        hex = hex.replace(" ", "");
        byte[] bytes = new byte[hex.length() / 2];
        for (int i = 0; i < bytes.length; ++i) bytes[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
        return bytes;
    }

    static String utf8(String text) {
        return hex(text.getBytes(StandardCharsets.UTF_8));
    }

    // The octets of contained value t under the rule of the contents.
    static String contents(String rule, int t) {
        switch (rule) {
        case "Ber": case "Der": return BER[t];
        case "Per": return PER[t];
        case "Uper": return UPER[t];
        case "Oer": case "Coer": return OER[t];
        case "Xer": return utf8(BASIC[t]);
        case "Cxer": return utf8(CANONICAL[t]);
        default: return utf8(JSON[t]);
        }
    }

    static String length(int n) {
        if (n >= 128) throw new IllegalArgumentException("a length beyond the short forms used here");
        return String.format("%02X", n);
    }

    // The carrier named, under its rule, around the octets; the encoded text, as octets.
    static String carrier(String rule, String name, boolean bits, String held) {
        byte[] body = octets(held);
        int n = body.length;
        String tail = n == 0 ? "" : " " + held;
        switch (rule) {
        case "Ber": case "Der":
            return bits ? "03 " + length(n + 1) + " 00" + tail : "04 " + length(n) + tail;
        case "Per": case "Uper":
            if (!bits) return length(n) + tail;
            int count = 8 * n;
            return (count < 128 ? length(count) : String.format("%02X %02X", 0x80 | (count >> 8), count & 0xFF)) + tail;
        case "Oer": case "Coer":
            return bits ? length(n + 1) + " 00" + tail : length(n) + tail;
        case "Xer": case "Cxer": {
            StringBuilder digits = new StringBuilder();
            if (bits) {
                for (byte b : body)
                    for (int i = 7; i >= 0; --i) digits.append(((b >> i) & 1) != 0 ? '1' : '0');
            } else {
                digits.append(held.replace(" ", ""));
            }
            return utf8("<" + name + ">" + digits + "</" + name + ">");
        }
        default:
            return utf8("\"" + held.replace(" ", "") + "\"");
        }
    }

    // The contained value t in the class the carrier holds.
    static AbstractData contained(Class<?> type, int t) throws Exception {
        switch (TYPES[t]) {
        case "Pair": return (AbstractData) type.getConstructor(boolean.class, long.class).newInstance(true, 5L);
        case "Shade": return (AbstractData) type.getMethod("valueOf", long.class).invoke(null, 1L);
        case "Pick": {
            AbstractData pick = (AbstractData) type.getConstructor().newInstance();
            type.getMethod("setN", long.class).invoke(pick, 3L);
            return pick;
        }
        case "SEQUENCE": return (AbstractData) type.getConstructor(long.class).newInstance(3L);
        default: return (AbstractData) type.getConstructor(long.class).newInstance(300L);
        }
    }

    // The carrier class's constructor from its contained value.
    static Constructor<?> holding(Class<?> carrier) {
        for (Constructor<?> c : carrier.getConstructors())
            if (c.getParameterCount() == 1 && AbstractData.class.isAssignableFrom(c.getParameterTypes()[0])) return c;
        throw new IllegalStateException(carrier.getName() + " has no constructor from its contained value");
    }

    static Object call(Object target, String name, Class<?>[] types, Object... args) throws Exception {
        try {
            return target.getClass().getMethod(name, types).invoke(target, args);
        } catch (InvocationTargetException e) {
            throw (Exception) e.getCause();
        }
    }

    static <C extends Coder> C values(C coder) {
        coder.enableOption(Coder.cENCDEC_CONTAINED_VALUE);
        return coder;
    }

    static String encode(String rule, AbstractData value) throws Exception {
        switch (rule) {
        case "Ber": case "Der": {
            BerCoder coder = values(rule.equals("Der") ? new DerCoder() : new BerCoder());
            EncoderOutput sink = new EncoderOutput();
            call(value, "encode", new Class<?>[] {rule.equals("Der") ? DerCoder.class : BerCoder.class, EncoderOutput.class},
                 coder, sink);
            return hex(sink.toByteArray());
        }
        case "Per": case "Uper": {
            PerCoder coder = values(new PerCoder(rule.equals("Per")));
            OutputBitStream sink = new OutputBitStream();
            call(value, "encode", new Class<?>[] {PerCoder.class, OutputBitStream.class}, coder, sink);
            coder.completeOuterLevelEncoding(sink);
            return hex(sink.saveAsByteArray());
        }
        case "Oer": case "Coer": {
            OerCoder coder = values(new OerCoder());
            coder.setCanonical(rule.equals("Coer"));
            OutputBitStream sink = new OutputBitStream();
            call(value, "encode", new Class<?>[] {OerCoder.class, OutputBitStream.class}, coder, sink);
            return hex(sink.toByteArray());
        }
        case "Xer": case "Cxer": {
            XerCoder coder = values(new XerCoder());
            if (rule.equals("Cxer")) coder.setVariant(XerCoder.cCANONICAL_XER);
            // The caller of a PDU's XER method writes the PDU's element.
            String name = value.getClass().getSimpleName();
            XerWriter sink = new XerWriter();
            sink.startTag(name);
            call(value, "encode", new Class<?>[] {XerCoder.class, XerWriter.class}, coder, sink);
            sink.endTag(name);
            sink.flush();
            return hex(((java.io.ByteArrayOutputStream) sink.mSink).toByteArray());
        }
        default: {
            JsonWriter sink = new JsonWriter();
            call(value, "encode", new Class<?>[] {JsonCoder.class, JsonWriter.class}, values(new JsonCoder()), sink);
            return utf8(sink.toString());
        }
        }
    }

    static AbstractData decode(String rule, AbstractData fresh, String input) throws Exception {
        byte[] bytes = octets(input);
        switch (rule) {
        case "Ber": case "Der": {
            DecoderInput source = new DecoderInputByteBuffer(bytes);
            int tag = source.decodeTagLength();
            AbstractData value = (AbstractData) call(fresh, "decode",
                                                     new Class<?>[] {BerCoder.class, DecoderInput.class, int.class},
                                                     values(new BerCoder()), source, tag);
            if (source.position() != bytes.length) fail(rule + ": " + (bytes.length - source.position()) + " octets left");
            return value;
        }
        case "Per": case "Uper":
            return (AbstractData) call(fresh, "decode", new Class<?>[] {PerCoder.class, InputBitStream.class},
                                       values(new PerCoder(rule.equals("Per"))), new InputBitStream(bytes));
        case "Oer": case "Coer": {
            OerCoder coder = values(new OerCoder());
            coder.setCanonical(rule.equals("Coer"));
            return (AbstractData) call(fresh, "decode", new Class<?>[] {OerCoder.class, InputBitStream.class}, coder,
                                       new InputBitStream(bytes));
        }
        case "Xer": case "Cxer": {
            XerCoder coder = values(new XerCoder());
            if (rule.equals("Cxer")) coder.setVariant(XerCoder.cCANONICAL_XER);
            XerReader source = coder.createAsideInput(bytes);
            return (AbstractData) call(fresh, "decode", new Class<?>[] {XerCoder.class, XerReader.class, String.class},
                                       coder, source, coder.decodeStartTag(source));
        }
        default:
            return (AbstractData) call(fresh, "decode", new Class<?>[] {JsonCoder.class, JsonReader.class},
                                       values(new JsonCoder()), new JsonReader(bytes));
        }
    }

    static void row(String carrierRule, String contentsRule, String name, boolean bits, int t) {
        try {
            Class<?> type = Class.forName(PACKAGE + name);
            Constructor<?> make = holding(type);
            AbstractData content = contained(make.getParameterTypes()[0], t);
            AbstractData value = (AbstractData) make.newInstance(content);
            // Basic XER contents from a canonical XER carrier come from an aside coder of the
            // carrier's settings: without layout, one of the encodings basic XER allows.
            String held = carrierRule.equals("Cxer") && contentsRule.equals("Xer") ? utf8(CANONICAL[t])
                                                                                    : contents(contentsRule, t);
            String expected = carrier(carrierRule, name, bits, held);
            if (contentsRule.equals("Json") && !carrierRule.equals("Json")) {
                foreignJson(carrierRule, name, type, value, expected, held);
                return;
            }
            String got = encode(carrierRule, value);
            if (!got.equals(expected)) fail(name + ": encoded as " + got + " instead of " + expected);
            AbstractData back = decode(carrierRule, (AbstractData) type.getConstructor().newInstance(), expected);
            AbstractData decoded = back == null ? null : ((AbstractOpenType) back).getDecodedValue();
            if (decoded == null || !content.abstractEqualTo(decoded))
                fail(name + ": decoded the contained value " + decoded + ", not " + content);
        } catch (Throwable e) {
            fail(name + ": " + e + (e.getCause() != null ? " / " + e.getCause() : ""));
        }
    }

    // A carrier of another rule than JSON whose contents JSON encodes has no JSON coding of
    // its contents: encoding its value is refused with the message that names the switch, and
    // decoding keeps the carrier's octets without a contained value (XER refuses it as well).
    static void foreignJson(String rule, String name, Class<?> type, AbstractData value, String expected, String held)
            throws Exception {
        try {
            String got = encode(rule, value);
            fail(name + ": encoded as " + got + " instead of being refused");
        } catch (com.vyr.coders.EncoderException e) {
            if (!e.getMessage().contains(" to JSON/ER has not been implemented yet"))
                fail(name + ": refused with " + e.getMessage());
        }
        AbstractData fresh = (AbstractData) type.getConstructor().newInstance();
        if (rule.equals("Xer") || rule.equals("Cxer")) {
            // The XER decoder, asked for contained values, refuses them as its encoder does.
            try {
                decode(rule, fresh, expected);
                fail(name + ": decoded instead of being refused");
            } catch (com.vyr.coders.DecoderException e) {
                if (!e.getMessage().contains(" to JSON/ER has not been implemented yet"))
                    fail(name + ": decoding refused with " + e.getMessage());
            }
            return;
        }
        AbstractOpenType back = (AbstractOpenType) decode(rule, fresh, expected);
        if (back.getDecodedValue() != null) fail(name + ": decoded a contained value " + back.getDecodedValue());
        if (back.getEncodedValue() == null || !hex(back.getEncodedValue()).equals(held))
            fail(name + ": kept the octets " + (back.getEncodedValue() == null ? "none" : hex(back.getEncodedValue())));
    }

    public static void main(String[] args) {
        for (int i = 0; i < RULES.length; ++i)
            for (int j = 0; j < RULES.length; ++j)
                row(RULES[i], RULES[j], RULES[i] + "Of" + RULES[j], false, (i + j) % 5);
        row("Ber", "Per", "BerBitsOfPer", true, 0);
        row("Der", "Oer", "DerBitsOfOer", true, 1);
        row("Per", "Xer", "PerBitsOfXer", true, 3);
        row("Uper", "Ber", "UperBitsOfBer", true, 0);
        row("Oer", "Json", "OerBitsOfJson", true, 2);
        row("Coer", "Uper", "CoerBitsOfUper", true, 4);
        row("Ber", "Cxer", "BerOfCxerSeq", false, 5);
        row("Oer", "Xer", "OerOfXerSeq", false, 5);
        row("Json", "Cxer", "JsonOfCxerSeq", false, 5);
        row("Uper", "Ber", "UperOfBerSeq", false, 5);
        if (failures > 0) {
            System.out.println("ContainingMatrixTest: " + failures + " failures");
            System.exit(1);
        }
        System.out.println("ContainingMatrixTest: passed");
    }
}
