// The OER helpers of javart against encodings worked out from X.696: fixed-size and
// length-prefixed integers, length determinants in both forms, CHOICE tags, BOOLEAN,
// ENUMERATED, octet and character strings with and without a fixed size, REAL of 4, 8 and
// any octets, the canonical SET OF order, open types, and bad input as DecoderException.
import com.vyr.asn1.DecimalReal;
import com.vyr.asn1.GeneralizedTime;
import com.vyr.asn1.ISO8601Date;
import com.vyr.asn1.ISO8601String;
import com.vyr.asn1.OpenType;
import com.vyr.asn1.Real;
import com.vyr.asn1.UTCTime;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.oer.OerBitString;
import com.vyr.coders.oer.OerCoder;
import com.vyr.coders.oer.OerISO8601String;
import com.vyr.coders.oer.OerISO8601Time;
import com.vyr.coders.oer.OerOpenType;
import com.vyr.coders.oer.OerReal;
import com.vyr.coders.oer.OerUTCGenTime;
import com.vyr.coders.oer.SetOfEncodings;
import java.math.BigInteger;

public class OerCodingTest {
    interface Writer {
        int write(OerCoder coder, OutputBitStream sink) throws Exception;
    }

    interface Reader {
        Object read(OerCoder coder, InputBitStream source) throws Exception;
    }

    public static void main(String[] args) throws Exception {
        integers();
        lengthsAndTags();
        simpleKinds();
        strings();
        reals();
        bitStringsAndTimes();
        setOf();
        extensionAdditions();
        peerRows();
        badInput();
        Check.done("OerCodingTest");
    }

    static void expect(String octets, Writer writer, String what) throws Exception {
        OerCoder coder = new OerCoder();
        OutputBitStream sink = new OutputBitStream();
        int bits = writer.write(coder, sink);
        Check.equal(octets, hex(sink.toByteArray()), what);
        Check.equal(sink.bitCount(), (long) bits, what + ": the bits handed back");
    }

    static InputBitStream input(String hex) {
        String[] parts = hex.trim().isEmpty() ? new String[0] : hex.trim().split("\\s+");
        byte[] bytes = new byte[parts.length];
        for (int i = 0; i < parts.length; ++i)
            bytes[i] = (byte) Integer.parseInt(parts[i], 16);
        return new InputBitStream(bytes);
    }

    static void read(String octets, Object expected, boolean canonical, Reader reader, String what) throws Exception {
        OerCoder coder = new OerCoder();
        coder.setCanonical(canonical);
        InputBitStream source = input(octets);
        Object value = reader.read(coder, source);
        if (value instanceof byte[]) value = hex((byte[]) value);
        if (value instanceof int[]) value = java.util.Arrays.toString((int[]) value);
        Check.equal(expected, value, what);
        Check.equal(octets.trim().split("\\s+").length * 8L, source.position(), what + ": every octet read");
    }

    static void refused(String octets, boolean canonical, Reader reader, String what) {
        Check.fails(DecoderException.class, () -> {
            OerCoder coder = new OerCoder();
            coder.setCanonical(canonical);
            reader.read(coder, input(octets));
        }, what);
    }

    static void integers() throws Exception {
        // fixed sizes: (0..255) 1 octet, (0..256) 2, (0..65536) 4, (-2147483649..0) 8
        expect("FF", (c, s) -> c.writeInt(s, 1, 255), "255 in one octet");
        expect("80", (c, s) -> c.writeInt(s, 1, -128), "-128 in one octet");
        expect("01 00", (c, s) -> c.writeInt(s, 2, 256), "256 in two octets");
        expect("00 01 00 00", (c, s) -> c.writeInt(s, 4, 65536), "65536 in four octets");
        expect("FF FF FF FF 7F FF FF FF", (c, s) -> c.writeInt(s, 8, -2147483649L), "-2147483649 in eight octets");
        Object[][] signed = {{0L, "01 00"}, {127L, "01 7F"}, {128L, "02 00 80"}, {-1L, "01 FF"}, {-129L, "02 FF 7F"},
                {Long.MIN_VALUE, "08 80 00 00 00 00 00 00 00"}};
        for (Object[] row : signed) {
            long v = (Long) row[0];
            expect((String) row[1], (c, s) -> c.encodeUnrestrictedSignedInteger(v, s), "signed length-prefixed " + v);
            read((String) row[1], v, true, (c, s) -> c.decodeUnrestrictedSignedInteger(s), "reading signed " + v);
        }
        Object[][] unsigned = {{0L, "01 00"}, {128L, "01 80"}, {256L, "02 01 00"}, {Long.MAX_VALUE, "08 7F FF FF FF FF FF FF FF"}};
        for (Object[] row : unsigned) {
            long v = (Long) row[0];
            expect((String) row[1], (c, s) -> c.encodeUnrestrictedUnsignedInteger(v, s), "unsigned length-prefixed " + v);
            read((String) row[1], v, true, (c, s) -> c.decodeUnrestrictedUnsignedInteger(s), "reading unsigned " + v);
        }
        Check.fails(EncoderException.class, () -> new OerCoder().encodeUnrestrictedUnsignedInteger(-1, new OutputBitStream()),
                "a negative unsigned value");
        BigInteger two64 = BigInteger.ONE.shiftLeft(64);
        BigInteger two63 = BigInteger.ONE.shiftLeft(63);
        expect("09 01 00 00 00 00 00 00 00 00", (c, s) -> c.encodeUnconstrainedHugeWholeNumber(two64, true, s), "2^64 unsigned");
        expect("08 80 00 00 00 00 00 00 00", (c, s) -> c.encodeUnconstrainedHugeWholeNumber(two63, true, s), "2^63 unsigned");
        expect("09 00 80 00 00 00 00 00 00 00", (c, s) -> c.encodeUnconstrainedHugeWholeNumber(two63, false, s), "2^63 signed");
        expect("FF FF FF FF FF FF FF FF",
                (c, s) -> c.encodeNonNegativeBinaryInteger(two64.subtract(BigInteger.ONE), 8, s), "2^64-1 in eight octets");
        expect("FF FF", (c, s) -> c.encode2sComplementBinaryInteger(BigInteger.ONE.negate(), 2, s), "-1 in two octets");
        Check.fails(EncoderException.class, () -> new OerCoder().encodeNonNegativeBinaryInteger(two64, 8, new OutputBitStream()),
                "2^64 does not fit eight octets");
        Check.fails(EncoderException.class, () -> new OerCoder().encode2sComplementBinaryInteger(BigInteger.valueOf(128), 1, new OutputBitStream()),
                "128 does not fit one signed octet");
        read("01 00", 256L, false, (c, s) -> c.decodeNonNegativeBinaryInteger(s, 2, false), "two octets unsigned");
        read("FF 7F", -129L, false, (c, s) -> c.decode2sComplementBinaryInteger(s, 2, false), "two octets signed");
        read("FF FF FF FF FF FF FF FF", "18446744073709551615", false,
                (c, s) -> c.decodeNonNegativeHugeBinaryInteger(s, 8).toString(), "eight octets as a BigInteger");
        read("02 00 05", 5L, false, (c, s) -> c.decodeUnrestrictedSignedInteger(s), "basic OER reads a needless leading octet");
    }

    static void lengthsAndTags() throws Exception {
        Object[][] lengths = {{0, "00"}, {127, "7F"}, {128, "81 80"}, {256, "82 01 00"}, {65536, "83 01 00 00"}};
        for (Object[] row : lengths) {
            int n = (Integer) row[0];
            expect((String) row[1], (c, s) -> c.encodeLength(n, s), "length " + n);
            read((String) row[1], n, true, (c, s) -> c.decodeLength(s), "reading length " + n);
        }
        read("82 00 05", 5, false, (c, s) -> c.decodeLength(s), "basic OER reads a long form of a short length");
        // tag words: class in bits 14-15, number in bits 0-13
        Object[][] tags = {{0x8000, "80"}, {0x8001, "81"}, {0x4005, "45"}, {0x0010, "10"}, {0xC000 | 62, "FE"},
                {0x8000 | 63, "BF 3F"}, {0x8000 | 200, "BF 81 48"}};
        for (Object[] row : tags) {
            int tag = (Integer) row[0];
            expect((String) row[1], (c, s) -> c.encodeTag(tag, s), String.format("tag word 0x%04X", tag));
            read((String) row[1], tag, true, (c, s) -> c.decodeTag(s) & 0xFFFF, String.format("reading tag word 0x%04X", tag));
        }
        expect("80", (c, s) -> c.encodeTag((short) 0x8000, s), "a tag word given as a short");
        OerCoder coder = new OerCoder();
        InputBitStream source = input("81 45");
        coder.beginCaptureTag();
        int first = coder.decodeTag(source);
        Check.equal(0x8001, coder.endCaptureTag(), "the captured tag");
        coder.unreadTag(first);
        Check.equal(0x8001, coder.decodeTag(source) & 0xFFFF, "a tag put back is read again");
        Check.equal(0x4005, coder.decodeTag(source) & 0xFFFF, "then the next tag");
        Check.equal((short) 0x8001, (short) first, "the tag word as the short of a case label");
        // The encoder of an untagged extension alternative captures the tag it writes.
        coder.beginCaptureTag();
        coder.encodeTag((short) 0xC046, new OutputBitStream());
        Check.equal(0xC046, coder.endCaptureTag(), "the tag captured from the encoder");
        // A list quantity is refused beyond what a Java list holds, never cut down to an int.
        read("01 03", 3, true, (c, s) -> c.decodeQuantity(s), "a quantity of three");
        // Beyond the octets left, a quantity is held to the bound of elements of no octets: five
        // octets cannot make a list of 2^31 - 1 NULLs.
        refused("04 7F FF FF FF", false, (c, s) -> c.decodeQuantity(s), "the largest quantity without its elements");
        read("03 01 00 00", 65536, true, (c, s) -> c.decodeQuantity(s), "the bound for elements of no octets");
        refused("03 01 00 01", true, (c, s) -> c.decodeQuantity(s), "one above the bound, beyond the input");
        // Within the octets left, any quantity passes (its elements take an octet each at least).
        read("03 01 00 01" + " 00".repeat(65537), 65537, true, (c, s) -> { int q = c.decodeQuantity(s); s.readOctets(65537); return q; },
             "one above the bound with an octet left for each");
        refused("05 01 00 00 00 01", false, (c, s) -> c.decodeQuantity(s), "a quantity of 2^32 + 1");
        refused("04 80 00 00 00", false, (c, s) -> c.decodeQuantity(s), "a quantity of 2^31");
    }

    static void simpleKinds() throws Exception {
        expect("FF", (c, s) -> c.encodeBoolean(true, s), "TRUE");
        expect("00", (c, s) -> c.encodeBoolean(false, s), "FALSE");
        read("01", true, false, (c, s) -> c.decodeBoolean(s), "basic OER reads 01 as TRUE");
        Object[][] enums = {{0L, "00"}, {127L, "7F"}, {128L, "82 00 80"}, {-1L, "81 FF"}, {300L, "82 01 2C"}};
        for (Object[] row : enums) {
            long v = (Long) row[0];
            expect((String) row[1], (c, s) -> c.encodeEnumerated(v, s), "ENUMERATED " + v);
            read((String) row[1], v, true, (c, s) -> c.decodeEnumerated(s), "reading ENUMERATED " + v);
        }
        byte[] abcd = {0x41, 0x42, 0x43, 0x44};
        expect("41 42 43 44", (c, s) -> c.encodeOctets(abcd, 4, s), "OCTET STRING (SIZE (4)): no length");
        expect("04 41 42 43 44", (c, s) -> c.encodeOctets(abcd, -1, s), "OCTET STRING with its length");
        expect("", (c, s) -> c.encodeOctets(new byte[0], 0, s), "OCTET STRING (SIZE (0))");
        read("41 42 43 44", "41 42 43 44", false, (c, s) -> c.decodeOctets(s, 4), "reading a fixed size");
        read("02 41 42", "41 42", false, (c, s) -> c.decodeOctets(s, -1), "reading with the length");
        Check.fails(EncoderException.class, () -> new OerCoder().encodeOctets(abcd, 3, new OutputBitStream()),
                "octets that differ from the fixed size");
        expect("03 02 01 05", (c, s) -> OerOpenType.encode(c, new OpenType(new byte[] {2, 1, 5}), s),
                "an open type: length and stored encoding");
        Check.fails(EncoderException.class, () -> OerOpenType.encode(new OerCoder(), new OpenType(), new OutputBitStream()),
                "an open type without encoding");
        OerCoder coder = new OerCoder();
        InputBitStream source = input("02 41 42 05");
        coder.skip(source);
        Check.equal(24L, source.position(), "skipping an open type");
        Check.isTrue(new OerCoder().toString() == OerCoder.OER_CODER, "the coder hands back its rule constant itself");
    }

    static void strings() throws Exception {
        expect("02 48 69", (c, s) -> c.encodeChars("Hi", -1, s), "IA5String with its length");
        expect("48 69 21", (c, s) -> c.encodeChars("Hi!", 3, s), "IA5String (SIZE (3)): no length");
        expect("02 00 41", (c, s) -> c.encodeChars2("A", -1, s), "BMPString with its length in octets");
        expect("00 41 00 E9", (c, s) -> c.encodeChars2("A\u00e9", 2, s), "BMPString (SIZE (2))");
        expect("04 00 01 F6 00", (c, s) -> c.encodeChars4(new int[] {0x1F600}, -1, s), "UniversalString");
        expect("02 C3 A9", (c, s) -> c.encodeUTF8Chars2("\u00e9", s), "UTF8String");
        expect("04 F0 9F 98 80", (c, s) -> c.encodeUTF8Chars4(new int[] {0x1F600}, s), "UTF8String as code points");
        read("48 69 21", "Hi!", false, (c, s) -> c.decodeChars(s, 3), "reading a fixed-size IA5String");
        read("00 41 00 E9", "A\u00e9", false, (c, s) -> c.decodeChars2(s, 2), "reading a fixed-size BMPString");
        read("04 00 01 F6 00", "[128512]", false, (c, s) -> c.decodeChars4(s, -1), "reading a UniversalString");
        read("02 C3 A9", "\u00e9", false, (c, s) -> c.decodeUTF8Chars2(s), "reading a UTF8String");
        read("04 F0 9F 98 80", "[128512]", false, (c, s) -> c.decodeUTF8Chars4(s), "reading code points");
    }

    static void reals() throws Exception {
        Object[][] rows = {{1.0, "3F F0 00 00 00 00 00 00", "3F 80 00 00", "03 80 00 01"},
                {-0.75, "BF E8 00 00 00 00 00 00", "BF 40 00 00", "03 C0 FE 03"},
                {0.0, "00 00 00 00 00 00 00 00", "00 00 00 00", "00"},
                {Double.POSITIVE_INFINITY, "7F F0 00 00 00 00 00 00", "7F 80 00 00", "01 40"}};
        for (Object[] row : rows) {
            Real value = new Real((Double) row[0]);
            expect((String) row[1], (c, s) -> OerReal.encodeDoubleReal(c, value, s), "binary64 REAL " + row[0]);
            expect((String) row[2], (c, s) -> OerReal.encodeSingleReal(c, value, s), "binary32 REAL " + row[0]);
            expect((String) row[3], (c, s) -> OerReal.encodeBinaryReal(c, value, s), "REAL " + row[0] + " of any octets");
            read((String) row[1], row[0], false, (c, s) -> { Real r = new Real(); OerReal.decodeDoubleReal(c, s, r); return r.doubleValue(); },
                    "reading binary64 " + row[0]);
            read((String) row[2], row[0], false, (c, s) -> { Real r = new Real(); OerReal.decodeSingleReal(c, s, r); return r.doubleValue(); },
                    "reading binary32 " + row[0]);
            read((String) row[3], row[0], false, (c, s) -> { Real r = new Real(); OerReal.decodeReal(c, s, r); return r.doubleValue(); },
                    "reading " + row[0] + " of any octets");
        }
        expect("08 03 31 32 35 2E 45 2D 31", (c, s) -> OerReal.encodeDecimalReal(c, new DecimalReal("12.50"), s),
                "a decimal REAL in the NR3 form");
        refused("02 09 01", false, (c, s) -> { OerReal.decodeReal(c, s, new Real()); return null; },
                "REAL contents of a reserved form");
    }

    static void bitStringsAndTimes() throws Exception {
        expect("02 04 40", (c, s) -> OerBitString.encode(c, new byte[] {0x40}, 4, 4, s), "'0100'B: length, unused bits, bits");
        expect("02 02 34", (c, s) -> OerBitString.encode(c, new byte[] {0x34}, 6, 6, s), "'001101'B");
        expect("01 00", (c, s) -> OerBitString.encode(c, new byte[0], 0, 0, s), "an empty BIT STRING");
        expect("02 05 60", (c, s) -> OerBitString.encode(c, new byte[] {0x60}, 7, 3, s), "named bits cut to the last one bit");
        expect("02 04 F0", (c, s) -> OerBitString.encode(c, new byte[] {(byte) 0xFF}, 4, 4, 1, 8, s),
                "SIZE (1..8): the length stays; bits past the size are sent as 0");
        expect("A5", (c, s) -> OerBitString.encode(c, new byte[] {(byte) 0xA5}, 8, 8, 8, 8, s), "SIZE (8): the bits alone");
        expect("AB C0", (c, s) -> OerBitString.encode(c, new byte[] {(byte) 0xAB, (byte) 0xCD}, 12, 12, 12, 12, s),
                "SIZE (12): padded with zero bits");
        Check.fails(EncoderException.class,
                () -> OerBitString.encode(new OerCoder(), new byte[] {0}, 7, 7, 8, 8, new OutputBitStream()),
                "a BIT STRING that differs from its fixed size");
        String time = "0D 34 33 30 31 33 31 32 33 35 39 35 39 5A";
        expect(time, (c, s) -> OerUTCGenTime.encode(c, new UTCTime("430131235959Z"), s), "peer row: UTCTime");
        read(time, "430131235959Z", false, (c, s) -> {
            UTCTime value = new UTCTime();
            OerUTCGenTime.decodeUTCTime(c, s, value);
            return value.stringValue();
        }, "reading a UTCTime");
        String date = "0A 32 30 32 36 2D 31 32 2D 31 39";
        expect(date, (c, s) -> OerISO8601String.encode(c, new ISO8601String("2026-12-19"), s), "TIME as its characters");
        expect(date, (c, s) -> OerISO8601Time.encode(c, new ISO8601Date(2026, 12, 19), s), "DATE as its characters");
        read(date, "2026-12-19", false, (c, s) -> {
            ISO8601String value = new ISO8601String();
            OerISO8601String.decode(c, s, value);
            return value.stringValue();
        }, "reading TIME as its characters");
        refused("02 41 42", false, (c, s) -> {
            OerUTCGenTime.decodeGeneralizedTime(c, s, new GeneralizedTime());
            return null;
        }, "a time of letters");
    }

    // SET OF INTEGER { 5, 300, -1 }: the quantity, then the elements; canonical OER sorts them.
    static void setOf() throws Exception {
        long[] values = {5, 300, -1};
        for (boolean canonical : new boolean[] {false, true}) {
            OerCoder coder = new OerCoder();
            coder.setCanonical(canonical);
            OutputBitStream sink = new OutputBitStream();
            int nbits = 0;
            int total = values.length;
            int idx = 0;
            OutputBitStream bitstream = sink;
            nbits += coder.encodeUnrestrictedUnsignedInteger(total, sink);
            if (coder.isCanonical()) sink = new SetOfEncodings(sink, total);
            while (total > 0) {
                nbits += coder.encodeUnrestrictedSignedInteger(values[idx], sink);
                if (coder.isCanonical()) ((SetOfEncodings) sink).markElement();
                --total;
                ++idx;
            }
            if (coder.isCanonical()) {
                ((SetOfEncodings) sink).flushEncodings();
                sink = bitstream;
            }
            Check.equal(canonical ? "01 03 01 05 01 FF 02 01 2C" : "01 03 01 05 02 01 2C 01 FF", hex(sink.toByteArray()),
                    canonical ? "canonical SET OF in ascending order" : "basic SET OF in its order");
            Check.equal(sink.bitCount(), (long) nbits, "the bits of the SET OF");
        }
    }

    // SEQUENCE { a INTEGER (0..255), ..., b BOOLEAN, c IA5String } { a 5, b TRUE, c "Hi" }: the
    // preamble (extension bit, padding), a, the bitmap of two additions (length 2, 6 unused
    // bits, 11), then each addition as an open type.
    static final String EXTENDED = "80 05 02 06 C0 01 FF 03 02 48 69";

    static void extensionAdditions() throws Exception {
        OerCoder coder = new OerCoder();
        OutputBitStream sink = new OutputBitStream();
        int nbits = 0;
        sink.writeBit(true);
        sink.align();
        nbits += 8;
        nbits += coder.writeInt(sink, 1, 5);
        nbits += coder.encodeLength(2, sink);
        sink.writeBits(6, 8);
        nbits += 8;
        sink.writeBit(true);
        sink.writeBit(true);
        sink.align();
        nbits += 8;
        OutputBitStream bitstream = sink;
        sink = coder.createNestedStream(bitstream);
        nbits += coder.encodeBoolean(true, sink);
        nbits += coder.completeWrappedEncoding(sink);
        nbits += coder.encodeChars("Hi", -1, sink);
        nbits += coder.completeWrappedEncoding(sink);
        sink = bitstream;
        Check.equal(EXTENDED, hex(sink.toByteArray()), "extension additions as open types");
        Check.equal(sink.bitCount(), (long) nbits, "the bits of the extended SEQUENCE");

        read(EXTENDED, "5 true Hi", true, (c, source) -> {
            boolean extended = source.readBit();
            source.align();
            long a = c.decodeNonNegativeBinaryInteger(source, 1, false);
            int length = c.decodeLength(source);
            int bits = ((length - 1) << 3) - (int) source.readBits(8);
            boolean hasB = extended && bits > 0 && source.readBit();
            boolean hasC = extended && bits > 1 && source.readBit();
            source.align();
            InputBitStream outer = source;
            source = c.createNestedStream(outer);
            boolean b = false;
            String text = null;
            if (hasB) {
                b = c.decodeBoolean(source);
                c.completeWrappedEncoding(source);
            }
            if (hasC) {
                text = c.decodeChars(source, -1);
                c.completeWrappedEncoding(source);
            }
            return a + " " + b + " " + text;
        }, "reading extension additions");
        refused("00", false, (c, source) -> {
            InputBitStream nested = c.createNestedStream(source);
            c.decodeBoolean(nested); // the open type holds no octet
            return null;
        }, "an addition that runs past its open type");
        read("02 FF 00", "true", false, (c, source) -> {
            InputBitStream nested = c.createNestedStream(source);
            boolean b = c.decodeBoolean(nested);
            c.completeWrappedEncoding(nested);
            return Boolean.toString(b);
        }, "basic OER skips octets an addition leaves in its open type");
        refused("02 FF 00", true, (c, source) -> {
            InputBitStream nested = c.createNestedStream(source);
            c.decodeBoolean(nested);
            c.completeWrappedEncoding(nested);
            return null;
        }, "canonical OER: octets left in an addition's open type");
        read("00 01 FF", "true", false, (c, source) -> {
            InputBitStream nested = c.createNestedStream(source);
            c.completeWrappedEncoding(nested); // a NULL addition reads nothing but its open type
            boolean b = c.decodeBoolean(nested);
            c.completeWrappedEncoding(nested);
            return Boolean.toString(b);
        }, "an addition of no octets");
        Check.fails(EncoderException.class, () -> new OerCoder().completeWrappedEncoding(new OutputBitStream()),
                "ending an addition on a stream that is not nested");
    }

    // A few rows of the independent implementation's vectors (../shared/vectors) for these primitives.
    static void peerRows() throws Exception {
        expect("02 FF 01", (c, s) -> c.encodeUnrestrictedSignedInteger(-255, s), "peer row: INTEGER -255");
        expect("03 01 86 A0", (c, s) -> c.encodeUnrestrictedSignedInteger(100000, s), "peer row: INTEGER 100000");
        expect("00 00 00 00 00 00 00 80", (c, s) -> c.writeInt(s, 8, 128), "peer row: 128 in eight octets");
        expect("84 FF 00 00 00", (c, s) -> c.encodeEnumerated(-16777216, s), "peer row: ENUMERATED -16777216");
        expect("83 FF 00 00", (c, s) -> c.encodeEnumerated(-65536, s), "peer row: ENUMERATED -65536");
        expect("00 80 00 00", (c, s) -> OerReal.encodeSingleReal(c, new Real(1.1754943508222875e-38), s),
                "peer row: the smallest normal binary32");
        expect("7F EF FF FF FF FF FF FF", (c, s) -> OerReal.encodeDoubleReal(c, new Real(Double.MAX_VALUE), s),
                "peer row: the largest binary64");
    }

    static void badInput() {
        refused("", false, (c, s) -> c.decodeLength(s), "no length octet");
        refused("80", false, (c, s) -> c.decodeLength(s), "a long form without length octets");
        refused("85 7F FF FF FF FF", false, (c, s) -> c.decodeLength(s), "a length beyond 2^31");
        refused("81 05", true, (c, s) -> c.decodeLength(s), "canonical OER: a long form of a short length");
        refused("82 00 80", true, (c, s) -> c.decodeLength(s), "canonical OER: a needless length octet");
        refused("05 41", false, (c, s) -> c.decodeOctets(s, -1), "octets past the end of the input");
        refused("84 7F FF FF FF 00", false, (c, s) -> c.decodeOctets(s, -1), "a huge length on a short input");
        refused("00", false, (c, s) -> c.decodeUnrestrictedSignedInteger(s), "an integer of no octets");
        refused("02 00 05", true, (c, s) -> c.decodeUnrestrictedSignedInteger(s), "canonical OER: a needless leading octet");
        refused("09 01 00 00 00 00 00 00 00 00", false, (c, s) -> c.decodeUnrestrictedSignedInteger(s), "2^64 does not fit a long");
        refused("01", true, (c, s) -> c.decodeBoolean(s), "canonical OER: 01 is not TRUE");
        refused("82 00 05", true, (c, s) -> c.decodeEnumerated(s), "canonical OER: a long form of 5");
        refused("89 00 00 00 00 00 00 00 00 01", false, (c, s) -> c.decodeEnumerated(s), "an enumerated value of nine octets");
        refused("BF 3E", false, (c, s) -> c.decodeTag(s), "a tag number below 63 in the long form");
        refused("BF 80 01", false, (c, s) -> c.decodeTag(s), "a tag number starting with a zero septet");
        refused("BF 81 81 01", false, (c, s) -> c.decodeTag(s), "a tag number beyond 14 bits");
        refused("BF", false, (c, s) -> c.decodeTag(s), "a tag cut off");
        refused("03 00 41 00", false, (c, s) -> c.decodeChars2(s, -1), "a BMPString of an odd number of octets");
        refused("02 C3 28", false, (c, s) -> c.decodeUTF8Chars2(s), "octets that are not UTF-8");
        refused("02 41", false, (c, s) -> { c.skip(s); return null; }, "an open type cut off");
    }

    static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder();
        for (byte b : bytes)
            text.append(text.length() > 0 ? " " : "").append(String.format("%02X", b & 0xFF));
        return text.toString();
    }
}
