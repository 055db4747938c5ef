// The BER and DER encoders of javart against encodings worked out from X.690: identifiers of
// low and high tag numbers, short and long lengths, INTEGER in the fewest octets, BOOLEAN,
// NULL, BIT STRING unused bits, the string types, OBJECT IDENTIFIER arcs, REAL in binary and
// decimal forms with the special values, a SEQUENCE written backwards as the generated
// encoders write it, the DER SET OF order, open types and the trace of "-debug 2".
import com.vyr.asn1.BMPString;
import com.vyr.asn1.BOOLEAN;
import com.vyr.asn1.BitString;
import com.vyr.asn1.DecimalReal;
import com.vyr.asn1.DeferredComponent;
import com.vyr.asn1.IA5String;
import com.vyr.asn1.INTEGER;
import com.vyr.asn1.MixedReal;
import com.vyr.asn1.ObjectIdentifier;
import com.vyr.asn1.OpenType;
import com.vyr.asn1.Real;
import com.vyr.asn1.RelativeObjectIdentifier;
import com.vyr.asn1.RelaySafeSet;
import com.vyr.asn1.UTF8String;
import com.vyr.asn1.UTCTime;
import com.vyr.asn1.UniversalString;
import com.vyr.coders.EncoderException;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.BerDebug;
import com.vyr.coders.ber.BerOpenType;
import com.vyr.coders.ber.BerReal;
import com.vyr.coders.ber.EncoderOutput;
import com.vyr.coders.ber.VYRRevOutputStream;
import com.vyr.coders.der.DerCoder;
import com.vyr.coders.der.DerOpenType;
import com.vyr.coders.der.SetOfEncodings;

public class BerEncodingTest {
    interface Writer {
        int write(BerCoder coder, EncoderOutput sink) throws Exception;
    }

    public static void main(String[] args) throws Exception {
        tagsAndLengths();
        integers();
        simpleKinds();
        strings();
        identifiers();
        reals();
        sequenceWrittenBackwards();
        derSetOf();
        derTagOrder();
        derRelayedSet();
        openTypes();
        relayIdentity();
        trace();
        containedTrace();
        Check.done("BerEncodingTest");
    }

    /** Runs the writer on a fresh output; checks the octets and the total it hands back. */
    static void expect(String octets, Writer writer, String what) throws Exception {
        expect(new BerCoder(), octets, writer, what);
    }

    static void expect(BerCoder coder, String octets, Writer writer, String what) throws Exception {
        EncoderOutput sink = new EncoderOutput();
        int total = writer.write(coder, sink);
        Check.equal(octets, hex(sink.toByteArray()), what);
        Check.equal(sink.size(), total, what + ": the total handed back");
    }

    static void tagsAndLengths() throws Exception {
        expect("05 00", (c, s) -> s.encodeLengthTag(0, 0x05), "NULL: universal 5, length 0");
        expect("BF 1F 00", (c, s) -> s.encodeLengthTag(0, 0xBF1F), "[31] constructed: high tag form, one septet");
        expect("BF 81 48 00", (c, s) -> s.encodeLengthTag(0, 0xBF8148), "[200] constructed: two septets 81 48");
        expect("5F 1F 00", (c, s) -> s.encodeLengthTag(0, 0x5F1F), "[APPLICATION 31] primitive");
        expect("A1 03 02 01 05", (c, s) -> s.encodeLengthTag2(c.encodeInteger(5, s), 0x02, 0xA1),
                "[1] EXPLICIT INTEGER: inner and outer identifier in one call");
        expect("A2 05 A1 03 02 01 05",
                (c, s) -> s.encodeLengthTag(s.encodeLengthTag2(c.encodeInteger(5, s), 0x02, 0xA1), 0xA2),
                "three tags: encodeLengthTag around encodeLengthTag2");
        // lengths: short form up to 127, then the long form in the fewest octets
        Object[][] lengths = {{127, "04 7F"}, {128, "04 81 80"}, {255, "04 81 FF"}, {256, "04 82 01 00"},
                {65536, "04 83 01 00 00"}};
        for (Object[] row : lengths) {
            int n = (Integer) row[0];
            EncoderOutput sink = new EncoderOutput();
            int total = sink.encodeLengthTag(sink.write(new byte[n]), 0x04);
            byte[] out = sink.toByteArray();
            Check.equal(row[1], hex(java.util.Arrays.copyOf(out, out.length - n)), "the identifier and length of " + n + " octets");
            Check.equal(out.length, total, "total of " + n + " contents octets");
        }
    }

    static void integers() throws Exception {
        Object[][] rows = {{0L, "02 01 00"}, {127L, "02 01 7F"}, {128L, "02 02 00 80"}, {256L, "02 02 01 00"},
                {-1L, "02 01 FF"}, {-128L, "02 01 80"}, {-129L, "02 02 FF 7F"},
                {2147483648L, "02 05 00 80 00 00 00"}, {Long.MAX_VALUE, "02 08 7F FF FF FF FF FF FF FF"},
                {Long.MIN_VALUE, "02 08 80 00 00 00 00 00 00 00"}};
        for (Object[] row : rows) {
            INTEGER value = new INTEGER((Long) row[0]);
            expect((String) row[1], (c, s) -> s.encodeLengthTag(c.encodeInteger(value, s), 0x02), "INTEGER " + row[0]);
        }
        expect("02 09 00 FF FF FF FF FF FF FF FF", (c, s) -> s.encodeLengthTag(c.encodeUnsignedLong(-1L, s), 0x02),
                "unsigned 2^64-1 gets a leading zero octet");
        expect("02 08 7F FF FF FF FF FF FF FF",
                (c, s) -> s.encodeLengthTag(c.encodeUnsignedLong(Long.MAX_VALUE, s), 0x02), "unsigned 2^63-1");
    }

    static void simpleKinds() throws Exception {
        expect("01 01 FF", (c, s) -> s.encodeLengthTag(c.encodeBoolean(new BOOLEAN(true), s), 0x01), "TRUE is 0xFF");
        expect("01 01 00", (c, s) -> s.encodeLengthTag(c.encodeBoolean(new BOOLEAN(false), s), 0x01), "FALSE");
        Object[][] bits = {
                {new BitString(new byte[] {(byte) 0xA0}, 4), "03 02 04 A0"},
                {new BitString(new byte[] {(byte) 0xAF}, 4), "03 02 04 A0"}, // bits past the size are sent as 0
                {new BitString(new byte[0], 0), "03 01 00"},
                {new BitString(new byte[] {0x0A, 0x3B}), "03 03 00 0A 3B"},
                {new BitString(new byte[] {(byte) 0xFF, (byte) 0xFF}, 9), "03 03 07 FF 80"}};
        for (Object[] row : bits) {
            BitString value = (BitString) row[0];
            expect((String) row[1], (c, s) -> s.encodeLengthTag(c.encodeBitString(value, s), 0x03), "BIT STRING " + value);
        }
        // DER: the generated code passes the bits to write (trailing zero bits of named bits dropped)
        BitString named = new BitString(new byte[] {0x60}, 7); // '0110000'B
        expect(new DerCoder(), "03 02 05 60", (c, s) -> s.encodeLengthTag(c.encodeBitString(named, s, 3), 0x03),
                "DER BIT STRING cut to its last one bit");
        BitString one = new BitString(new byte[] {(byte) 0x80}, 1);
        expect(new DerCoder(), "03 03 06 80 00", (c, s) -> s.encodeLengthTag(c.encodeBitString(one, s, 10), 0x03),
                "a BIT STRING widened to a minimal size with zero bits");
        expect("04 03 01 02 03", (c, s) -> s.encodeLengthTag(s.write(new byte[] {1, 2, 3}), 0x04), "OCTET STRING");
    }

    static void strings() throws Exception {
        expect("16 02 48 69", (c, s) -> s.encodeLengthTag(c.encodeString1(new IA5String("Hi"), s), 0x16), "IA5String");
        expect("1E 04 00 41 00 E9", (c, s) -> s.encodeLengthTag(c.encodeString2(new BMPString("A\u00e9"), s), 0x1E),
                "BMPString: two octets a character");
        expect("1C 08 00 00 00 41 00 01 F6 00",
                (c, s) -> s.encodeLengthTag(c.encodeString4(new UniversalString("A\ud83d\ude00"), s), 0x1C),
                "UniversalString: four octets a character, beyond U+FFFF too");
        expect("0C 05 C3 A9 E2 82 AC", (c, s) -> s.encodeLengthTag(c.encodeUTF8String(new UTF8String("\u00e9\u20ac"), s), 0x0C),
                "UTF8String");
        expect("17 0D 39 31 30 35 30 36 32 33 34 35 34 30 5A",
                (c, s) -> s.encodeLengthTag(c.encodeTime_Def(new UTCTime("910506234540Z"), s), 0x17), "UTCTime");
        // Seconds left out: BER keeps the text, DER always carries the seconds (X.690 11.8.2).
        expect("17 0B 39 31 30 35 30 36 32 33 34 35 5A",
                (c, s) -> s.encodeLengthTag(c.encodeTime_Def(new UTCTime("9105062345Z"), s), 0x17), "UTCTime without seconds");
        expect(new DerCoder(), "17 0D 39 31 30 35 30 36 32 33 34 35 30 30 5A",
                (c, s) -> s.encodeLengthTag(c.encodeTime_Def(new UTCTime("9105062345Z"), s), 0x17),
                "DER UTCTime without seconds");
        Check.fails(EncoderException.class, () -> new BerCoder().encodeString1(new UTF8String("\u20ac"), new EncoderOutput()),
                "a character beyond one octet in an 8-bit string type");
        Check.fails(EncoderException.class, () -> new BerCoder().encodeUTF8String(new UTF8String("a\ud800"), new EncoderOutput()),
                "a lone surrogate has no UTF-8 form");
    }

    static void identifiers() throws Exception {
        expect("06 06 2A 86 48 86 F7 0D",
                (c, s) -> s.encodeLengthTag(c.encodeObjectIdentifier(new ObjectIdentifier(new long[] {1, 2, 840, 113549}), s), 0x06),
                "OID 1.2.840.113549");
        expect("06 03 88 37 03",
                (c, s) -> s.encodeLengthTag(c.encodeObjectIdentifier(new ObjectIdentifier(new long[] {2, 999, 3}), s), 0x06),
                "OID 2.999.3: the first subidentifier 1079 in two octets");
        expect("0D 04 C2 7B 03 02",
                (c, s) -> s.encodeLengthTag(c.encodeObjectIdentifier(new RelativeObjectIdentifier(new long[] {8571, 3, 2}), s), 0x0D),
                "RELATIVE-OID 8571.3.2");
    }

    static void reals() throws Exception {
        Object[][] binary = {{0.0, "09 00"}, {1.0, "09 03 80 00 01"}, {-0.75, "09 03 C0 FE 03"}, {0.5, "09 03 80 FF 01"},
                {1024.0, "09 03 80 0A 01"}, {3 * Math.pow(2, 200), "09 04 81 00 C8 03"},
                {Double.MIN_VALUE, "09 04 81 FB CE 01"}, {Double.POSITIVE_INFINITY, "09 01 40"},
                {Double.NEGATIVE_INFINITY, "09 01 41"}, {Double.NaN, "09 01 42"}, {-0.0, "09 01 43"}};
        for (Object[] row : binary) {
            Real value = new Real((Double) row[0]);
            expect((String) row[1], (c, s) -> s.encodeLengthTag(BerReal.encodeBinary_Def(c, value, s), 0x09), "REAL " + row[0]);
            expect(new DerCoder(), (String) row[1], (c, s) -> s.encodeLengthTag(BerReal.encodeBinary_Def(c, value, s), 0x09),
                    "DER REAL " + row[0]);
        }
        Object[][] decimal = {{"12.50", "09 08 03 31 32 35 2E 45 2D 31"}, {"1", "09 06 03 31 2E 45 2B 30"},
                {"100", "09 05 03 31 2E 45 32"}, {"-0.005", "09 07 03 2D 35 2E 45 2D 33"}, {"0.000", "09 00"}};
        for (Object[] row : decimal) {
            DecimalReal value = new DecimalReal((String) row[0]);
            expect((String) row[1], (c, s) -> s.encodeLengthTag(BerReal.encodeDecimal_Def(value, s), 0x09),
                    "decimal REAL " + row[0] + " in the NR3 form");
            MixedReal mixed = new MixedReal((String) row[0]);
            expect((String) row[1], (c, s) -> s.encodeLengthTag(BerReal.encodeMixed_Def(c, mixed, s), 0x09),
                    "mixed REAL given in decimal " + row[0]);
        }
        expect("09 01 42", (c, s) -> s.encodeLengthTag(BerReal.encodeDecimal_Def(DecimalReal.NOT_A_NUMBER, s), 0x09),
                "a decimal NaN");
        expect("09 01 43", (c, s) -> s.encodeLengthTag(BerReal.encodeMixed_Def(c, new MixedReal("-0"), s), 0x09),
                "a decimal minus zero");
        expect("09 03 80 FF 01", (c, s) -> s.encodeLengthTag(BerReal.encodeMixed_Def(c, new MixedReal(0.5), s), 0x09),
                "a mixed REAL given as a double goes binary");
    }

    // SEQUENCE { name IA5String, ok BOOLEAN } { name "Smith", ok TRUE }, as a generated encoder
    // writes it: the last component first, each with its tag, then the SEQUENCE's own.
    static void sequenceWrittenBackwards() throws Exception {
        expect("30 0A 16 05 53 6D 69 74 68 01 01 FF", (c, s) -> {
            int len = 0;
            len += s.encodeLengthTag(c.encodeBoolean(new BOOLEAN(true), s), 0x01);
            len += s.encodeLengthTag(c.encodeString1(new IA5String("Smith"), s), 0x16);
            return s.encodeLengthTag(len, 0x30);
        }, "a SEQUENCE of two components");
        expect("30 00", (c, s) -> s.encodeLengthTag(0, 0x30), "an empty SEQUENCE");
    }

    static void derSetOf() throws Exception {
        long[] values = {5, 300, -1, 2};
        // 02 01 05, 02 02 01 2C, 02 01 FF and 02 01 02, in ascending order as octet strings
        expect(new DerCoder(), "31 0D 02 01 02 02 01 05 02 01 FF 02 02 01 2C 05 00", (c, sink) -> {
            sink.encodeLengthTag(0, 0x05); // a later component, already written
            SetOfEncodings encodings = new SetOfEncodings((VYRRevOutputStream) sink, values.length);
            int len = 0;
            int idx = values.length;
            while (idx-- > 0) {
                len += encodings.encodeLengthTag(c.encodeInteger(values[idx], encodings), 0x02);
                encodings.markElement();
            }
            encodings.flush();
            return sink.encodeLengthTag(len, 0x31) + 2;
        }, "DER SET OF INTEGER sorted");
        // elements of different lengths that agree in their first octet
        byte[][] elements = {{0x04, 0x02, 0x41, 0x42}, {0x04, 0x01, 0x41}, {0x04, 0x00}};
        expect(new DerCoder(), "31 09 04 00 04 01 41 04 02 41 42", (c, sink) -> {
            SetOfEncodings encodings = new SetOfEncodings(sink, elements.length);
            int len = 0;
            for (int i = elements.length - 1; i >= 0; --i) {
                len += encodings.write(elements[i]);
                encodings.markElement();
            }
            encodings.flush();
            return sink.encodeLengthTag(len, 0x31);
        }, "DER SET OF OCTET STRING sorted");
        expect(new DerCoder(), "31 00", (c, sink) -> {
            SetOfEncodings encodings = new SetOfEncodings(sink, 0);
            encodings.flush();
            return sink.encodeLengthTag(0, 0x31);
        }, "an empty DER SET OF");
        EncoderOutput sink = new EncoderOutput();
        SetOfEncodings encodings = new SetOfEncodings(sink, 1);
        encodings.write(new byte[] {0x05, 0x00});
        encodings.markElement();
        encodings.reset();
        encodings.flush();
        Check.equal(0, sink.size(), "a reset SET OF stream writes nothing");
    }

    static void derTagOrder() {
        int[] tags = {0x80, 0x5F1F, 0xC1, 0x02, 0x9F20, 0x81};
        DerCoder.sortTags(tags);
        Check.equal("[2, 24351, 128, 129, 40736, 193]", java.util.Arrays.toString(tags),
                "universal, application, context ([0], [1], [32]), private: by class, then number");
        // X.690 8.1.2.5: bit 6 of the first identifier octet marks the constructed form.
        int[][] choiceTags = {{0x30, 0x10}, {0x02, 0x02}, {0xA1, 0x81}, {0xBF1F, 0x9F1F}, {0xFF8148, 0xDF8148}, {0x7F2001, 0x5F2001}};
        for (int[] row : choiceTags) {
            try {
                Check.equal(row[1], DerCoder.choiceTag(row[0]), "the primitive form of " + Integer.toHexString(row[0]));
            } catch (EncoderException e) {
                Check.fail("choiceTag(" + Integer.toHexString(row[0]) + "): " + e);
            }
        }
        Check.fails(EncoderException.class, () -> DerCoder.choiceTag(0), "a CHOICE with no alternative chosen");
    }

    // A relay-safe DER SET { a [0] INTEGER, b [APPLICATION 31] BOOLEAN, c CHOICE OPTIONAL (absent), ... }
    // with the unknown extensions [5] and [APPLICATION 1], written as the generated sorted SET code does.
    static void derRelayedSet() throws Exception {
        RelaySafeSet value = new RelaySafeSet();
        value.getUnknownExtensions().encodings().add(new byte[] {(byte) 0x85, 0x01, 0x07});
        value.getUnknownExtensions().encodings().add(new byte[] {0x61, 0x03, 0x02, 0x01, 0x09});
        DerCoder coder = new DerCoder();
        int[] sorted = coder.mergeUnknownExtensions(value, new int[] {0x80, 0x5F1F, -1});
        Check.equal("[65601, 24351, 128, 133]", java.util.Arrays.toString(sorted),
                "extension 1 ([APPLICATION 1], index in bits 16-31), [APPLICATION 31], [0], extension 0 ([5])");
        expect(coder, "31 0F 61 03 02 01 09 5F 1F 01 FF 80 01 01 85 01 07", (c, sink) -> {
            int len = 0;
            for (int i = sorted.length - 1; i >= 0; i--) {
                switch (sorted[i]) {
                case 0x80:
                    len += sink.encodeLengthTag(c.encodeInteger(1, sink), 0x80);
                    break;
                case 0x5F1F:
                    len += sink.encodeLengthTag(c.encodeBoolean(new BOOLEAN(true), sink), 0x5F1F);
                    break;
                default:
                    len += sink.write(value.getUnknownExtensions().encodings().get((sorted[i] >> 16) & 0xFFFF));
                }
            }
            return sink.encodeLengthTag(len, 0x31);
        }, "the components and relayed extensions of a DER SET in tag order");
        RelaySafeSet broken = new RelaySafeSet();
        broken.getUnknownExtensions().encodings().add(new byte[] {(byte) 0xBF, (byte) 0x81});
        Check.fails(EncoderException.class, () -> coder.mergeUnknownExtensions(broken, new int[0]),
                "an unknown extension whose identifier is cut off");
    }

    static void openTypes() throws Exception {
        OpenType stored = new OpenType(new byte[] {0x02, 0x01, 0x05});
        expect("A0 03 02 01 05", (c, s) -> s.encodeLengthTag(BerOpenType.encode(c, stored, s), 0xA0),
                "an open type writes its stored encoding");
        expect(new DerCoder(), "A0 03 02 01 05", (c, s) -> s.encodeLengthTag(DerOpenType.encode(c, stored, s), 0xA0),
                "the same under DER");
        byte[][] bad = {null, {0x02, 0x01, 0x05, 0x00}, {0x02, 0x05, 0x01}, {0x00, 0x00}};
        for (byte[] encoding : bad) {
            OpenType value = encoding == null ? new OpenType() : new OpenType(encoding);
            Check.fails(EncoderException.class, () -> BerOpenType.encode(new BerCoder(), value, new EncoderOutput()),
                    "an open type without one whole encoding: " + (encoding == null ? "none" : hex(encoding)));
        }
        // A deferred component under an implicit tag (X.690 8.14.3): the tag's identifier in
        // place of the stored one, the stored constructed bit kept, low and high tag numbers.
        DeferredComponent number = new DeferredComponent(new byte[] {0x02, 0x01, 0x05});
        DeferredComponent record = new DeferredComponent(new byte[] {0x30, 0x03, 0x01, 0x01, (byte) 0xFF});
        DeferredComponent high = new DeferredComponent(new byte[] {0x5F, 0x21, 0x01, 0x00});
        expect("85 01 05", (c, s) -> BerOpenType.encodeRetagged(c, number, s, 0x85), "[5] for an INTEGER");
        expect("A1 03 01 01 FF", (c, s) -> BerOpenType.encodeRetagged(c, record, s, 0x81), "[1] for a SEQUENCE");
        expect("5F 1F 01 05", (c, s) -> BerOpenType.encodeRetagged(c, number, s, 0x5F1F), "[APPLICATION 31]");
        expect("9F 81 48 01 05", (c, s) -> BerOpenType.encodeRetagged(c, number, s, 0x9F8148), "[200]");
        expect("82 01 00", (c, s) -> BerOpenType.encodeRetagged(c, high, s, 0x82), "a stored high tag number replaced");
        expect(new DerCoder(), "A0 03 85 01 05",
                (c, s) -> s.encodeLengthTag(DerOpenType.encodeRetagged(c, number, s, 0x85), 0xA0),
                "inside an explicit tag under DER");
        Check.fails(EncoderException.class,
                () -> BerOpenType.encodeRetagged(new BerCoder(), new DeferredComponent(), new EncoderOutput(), 0x85),
                "a deferred component without octets");
        Check.fails(EncoderException.class,
                () -> BerOpenType.encodeRetagged(new BerCoder(), new DeferredComponent(new byte[] {0x02, 0x02, 0x05}),
                        new EncoderOutput(), 0x85),
                "a stored encoding cut off");
    }

    static void relayIdentity() {
        BerCoder ber = new BerCoder();
        DerCoder der = new DerCoder();
        Check.isTrue(ber.toString() == BerCoder.BER_CODER, "a BER coder hands back its rule constant itself");
        Check.isTrue(der.toString() == DerCoder.DER_CODER, "a DER coder hands back its rule constant itself");
        Check.isTrue(ber.toString() != der.toString(), "the rules differ");
        Check.isTrue(new DerCoder(ber).toString() == DerCoder.DER_CODER, "a DER coder made from a BER coder is DER");
    }

    // The trace reads first value first, whether an encoder (backwards) or a decoder wrote it.
    static void trace() throws Exception {
        String expected = "Rec (SEQUENCE)\n"
                + "  tag [UNIVERSAL 16] constructed, length 7\n"
                + "  name:\n"
                + "  IA5String\n"
                + "    tag [UNIVERSAL 22] primitive, length 5\n"
                + "    value \"Smith\"\n";
        IA5String name = new IA5String("Smith");
        BerCoder encoder = new BerCoder();
        StringBuilder encoded = new StringBuilder();
        encoder.setTraceOutput(encoded);
        EncoderOutput sink = new EncoderOutput();
        encoder.openTracer();
        BerDebug.traceEndType(encoder);
        BerDebug.traceEndType(encoder);
        BerDebug.traceContents(name, encoder);
        int len = sink.encodeLengthTag(BerDebug.traceTagLength(0x16, 0, encoder.encodeString1(name, sink), encoder), 0x16);
        BerDebug.traceBeginType(null, "IA5String", 1, false, encoder);
        BerDebug.traceField("name", encoder);
        sink.encodeLengthTag(BerDebug.traceTagLength(0x30, 0, len, encoder), 0x30);
        BerDebug.traceBeginType("Rec", "SEQUENCE", 1, false, encoder);
        Check.equal("", encoded.toString(), "nothing is written before the tracer closes");
        encoder.closeTracer();
        Check.equal(expected, encoded.toString(), "the trace of an encoder");
        Check.equal("30 07 16 05 53 6D 69 74 68", hex(sink.toByteArray()), "tracing leaves the encoding alone");

        BerCoder decoder = new BerCoder();
        StringBuilder decoded = new StringBuilder();
        decoder.setTraceOutput(decoded);
        decoder.openTracer();
        BerDebug.traceBeginType("Rec", "SEQUENCE", 1, false, decoder);
        BerDebug.traceTagLength(0x30, 0x30, 7, decoder);
        BerDebug.traceField("name", decoder);
        BerDebug.traceBeginType(null, "IA5String", 1, false, decoder);
        BerDebug.traceTagLength(0x16, 0x16, 5, decoder);
        BerDebug.traceContents(name, decoder);
        BerDebug.traceEndType(decoder);
        BerDebug.traceEndType(decoder);
        decoder.closeTracer();
        Check.equal(expected, decoded.toString(), "the trace of a decoder");

        BerCoder silent = new BerCoder();
        StringBuilder none = new StringBuilder();
        silent.setTraceOutput(none);
        BerDebug.traceBeginType("Rec", "SEQUENCE", 1, false, silent);
        BerDebug.traceEndType(silent);
        Check.equal("", none.toString(), "no trace without an open tracer");
    }

    // A contained value's trace, gathered by a coder of its own, stands in the enclosing
    // encoder's trace between "contained value:" and "end of contained value" with its own
    // order kept, although the enclosing events are turned round; without an enclosing trace
    // the contained one is dropped.
    static void containedTrace() throws Exception {
        BerCoder encoder = new BerCoder();
        StringBuilder written = new StringBuilder();
        encoder.setTraceOutput(written);
        encoder.openTracer();
        BerDebug.traceEndType(encoder);
        BerCoder sub = new BerCoder(encoder);
        java.io.StringWriter buffer = BerDebug.configureSubtracer(sub, true, encoder);
        EncoderOutput aside = sub.createAsideOutput();
        sub.openTracer();
        BerDebug.traceEndType(sub);
        BerDebug.traceContents(5L, sub);
        int inner = aside.encodeLengthTag(BerDebug.traceTagLength(0x2, 0, sub.encodeInteger(5L, aside), sub), 0x2);
        BerDebug.traceBeginType(null, "INTEGER", 1, false, sub);
        sub.closeTracer();
        Check.equal("", written.toString(), "the contained trace waits for the enclosing one");
        EncoderOutput sink = new EncoderOutput();
        int len = sink.write(aside.saveAsByteArray());
        BerDebug.traceEndContaining(sub, true, encoder);
        BerDebug.traceBeginContaining(buffer, encoder);
        sink.encodeLengthTag(BerDebug.traceTagLength(0x4, 0, len, encoder), 0x4);
        BerDebug.traceBeginType("Wrapped", "OCTET STRING", 1, false, encoder);
        encoder.closeTracer();
        Check.equal("Wrapped (OCTET STRING)\n"
                + "  tag [UNIVERSAL 4] primitive, length 3\n"
                + "  contained value:\n"
                + "    INTEGER\n"
                + "      tag [UNIVERSAL 2] primitive, length 1\n"
                + "      value 5\n"
                + "  end of contained value\n", written.toString(), "the trace of a contained value");
        Check.equal(3, inner, "the contained INTEGER's octets");
        Check.equal("04 03 02 01 05", hex(sink.toByteArray()), "tracing leaves the container alone");

        // The enclosing coder traces nothing: the contained coder writes nowhere, and no
        // end line is left for the enclosing trace.
        BerCoder plain = new BerCoder();
        StringBuilder none = new StringBuilder();
        plain.setTraceOutput(none);
        BerCoder quiet = new BerCoder(plain);
        Check.equal(null, BerDebug.configureSubtracer(quiet, true, plain), "no buffer without an enclosing trace");
        quiet.openTracer();
        BerDebug.traceBeginType(null, "INTEGER", 1, false, quiet);
        quiet.closeTracer();
        plain.openTracer();
        BerDebug.traceEndContaining(quiet, true, plain);
        BerDebug.traceBeginContaining(null, plain);
        plain.closeTracer();
        Check.equal("", none.toString(), "nothing traced without an enclosing trace");

        // A contained coder that traced nothing (the contents were not encoded) adds no lines.
        BerCoder outer = new BerCoder();
        StringBuilder kept = new StringBuilder();
        outer.setTraceOutput(kept);
        outer.openTracer();
        BerDebug.traceEndType(outer);
        BerDebug.traceEndContaining(new BerCoder(outer), true, outer);
        BerDebug.traceBeginContaining(null, outer);
        BerDebug.traceBeginType("Wrapped", "OCTET STRING", 1, false, outer);
        outer.closeTracer();
        Check.equal("Wrapped (OCTET STRING)\n", kept.toString(), "no contained lines without contents encoded");
    }

    static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder();
        for (byte b : bytes)
            text.append(text.length() > 0 ? " " : "").append(String.format("%02X", b & 0xFF));
        return text.toString();
    }
}
