// The PER primitives of com.vyr.coders.per against encodings worked out by hand from X.691, in
// both variants: constrained whole numbers of each range-size case, semi-constrained,
// unconstrained and normally small numbers, length determinants and fragments, extension bits
// and extension additions in nested streams, known-multiplier strings with alphabets, BIT and
// OCTET STRING of fixed and variable size, open types. Every case also decodes back, and bad
// input gives a DecoderException, never a Java runtime exception.
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.AbstractReal;
import com.vyr.asn1.DecimalReal;
import com.vyr.asn1.MixedReal;
import com.vyr.asn1.Real;
import com.vyr.asn1.BitString;
import com.vyr.asn1.OpenType;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PERDecodable;
import com.vyr.coders.per.PerBitstring;
import com.vyr.coders.per.PerCoder;
import com.vyr.coders.per.PerKMCString;
import com.vyr.coders.per.PerKMCString2;
import com.vyr.coders.per.PerKMCString4;
import com.vyr.coders.per.PerOctets;
import com.vyr.coders.per.PerOpenType;
import com.vyr.coders.per.PerReal;
import com.vyr.coders.per.PerUTF8;
import com.vyr.metadata.BMPStringPAInfo;
import com.vyr.metadata.IA5StringPAInfo;
import com.vyr.metadata.NumericStringPAInfo;
import com.vyr.metadata.MPAInfo;
import com.vyr.metadata.PAInfo;
import com.vyr.metadata.RangePANode;
import com.vyr.metadata.UniversalStringPAInfo;
import java.math.BigInteger;
import java.util.Arrays;

public class PerPrimitivesTest {
    interface Writer {
        int write(PerCoder coder, OutputBitStream sink) throws Exception;
    }

    interface Reader {
        Object read(PerCoder coder, InputBitStream source) throws Exception;
    }

    /** One case: what is written (after `lead` one-bits that show where padding goes), the
     *  octets and bit count of each variant, and what reading gives back (null: no read). */
    record Case(String what, int lead, Writer writer, String aligned, int alignedBits, String unaligned, int unalignedBits,
                Reader reader, Object expected) {
    }

    static final PAInfo NAME_CHARS = new PAInfo((short) 6, '-', 'z', "-.ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", null);
    static final PAInfo UPPER = new PAInfo((short) 5, 'A', 'Z', null, null);
    static final PAInfo AB = new PAInfo((short) 1, 'A', 'B', null, null);
    /** Two rows: "a".."c" (indexes 0-2) and U+0400..U+0402 (indexes 3-5). */
    static final PAInfo TWO_ROWS = new MPAInfo((short) 3, 'a', 0x402,
            new RangePANode(null, new RangePANode(null, null, 3, 0x400, 0x402), 0, 'a', 'c'));

    static final Case[] CASES = {
        // constrained whole numbers
        new Case("(5..5): one value, no bits", 1, (c, s) -> c.encodeConstrainedWholeNumber(5, 5, 5, s), "80", 1, "80", 1,
                 (c, s) -> c.decodeConstrainedWholeNumber(s, 5, 5), 5L),
        new Case("3 in (0..7): a 3-bit field, never padded", 1, (c, s) -> c.encodeConstrainedWholeNumber(3, 0, 7, s), "B0", 4, "B0", 4,
                 (c, s) -> c.decodeConstrainedWholeNumber(s, 0, 7), 3L),
        new Case("-3 in (-5..1): offset 2 in 3 bits", 0, (c, s) -> c.encodeConstrainedWholeNumber(-3, -5, 1, s), "40", 3, "40", 3,
                 (c, s) -> c.decodeConstrainedWholeNumber(s, -5, 1), -3L),
        new Case("200 in (0..255): one aligned octet", 1, (c, s) -> c.encodeConstrainedWholeNumber(200, 0, 255, s), "80 C8", 16, "E4 00", 9,
                 (c, s) -> c.decodeConstrainedWholeNumber(s, 0, 255), 200L),
        new Case("1000 in (0..1000): two aligned octets, 10 bits unaligned", 1,
                 (c, s) -> c.encodeConstrainedWholeNumber(1000, 0, 1000, s), "80 03 E8", 24, "FD 00", 11,
                 (c, s) -> c.decodeConstrainedWholeNumber(s, 0, 1000), 1000L),
        new Case("0x1234 in (0..65535): two aligned octets", 1, (c, s) -> c.encodeConstrainedWholeNumber(0x1234, 0, 65535, s),
                 "80 12 34", 24, "89 1A 00", 17, (c, s) -> c.decodeConstrainedWholeNumber(s, 0, 65535), 0x1234L),
        new Case("256 in (0..1000000): octet count 2 of 1..3, then the octets", 0,
                 (c, s) -> c.encodeConstrainedWholeNumber(256, 0, 1000000, s), "40 01 00", 24, "00 10 00", 20,
                 (c, s) -> c.decodeConstrainedWholeNumber(s, 0, 1000000), 256L),
        new Case("0 in (0..1000000): one octet", 0, (c, s) -> c.encodeConstrainedWholeNumber(0, 0, 1000000, s), "00 00", 16, "00 00 00", 20,
                 (c, s) -> c.decodeConstrainedWholeNumber(s, 0, 1000000), 0L),
        new Case("unsigned 2^64-1 in (0..2^64-1): count 8 of 1..8", 0,
                 (c, s) -> c.encodeConstrainedWholeNumber(-1L, 0, -1L, s), "E0 FF FF FF FF FF FF FF FF", 72,
                 "FF FF FF FF FF FF FF FF", 64, (c, s) -> c.decodeConstrainedWholeNumberU(s, 0, -1L), -1L),
        // semi-constrained, unconstrained, normally small
        new Case("300 in (0..MAX)", 1, (c, s) -> c.encodeSemiconstrainedWholeNumber(300, 0, s), "80 02 01 2C", 32, "81 00 96 00", 25,
                 (c, s) -> c.decodeSemiconstrainedWholeNumber(s, 0), 300L),
        new Case("-5 in (-10..MAX)", 0, (c, s) -> c.encodeSemiconstrainedWholeNumber(-5, -10, s), "01 05", 16, "01 05", 16,
                 (c, s) -> c.decodeSemiconstrainedWholeNumber(s, -10), -5L),
        new Case("unconstrained 0", 0, (c, s) -> c.encodeUnconstrainedWholeNumber(0, s), "01 00", 16, "01 00", 16,
                 (c, s) -> c.decodeUnconstrainedWholeNumber(s), 0L),
        new Case("unconstrained 128: a sign octet", 0, (c, s) -> c.encodeUnconstrainedWholeNumber(128, s), "02 00 80", 24, "02 00 80", 24,
                 (c, s) -> c.decodeUnconstrainedWholeNumber(s), 128L),
        new Case("unconstrained -129", 0, (c, s) -> c.encodeUnconstrainedWholeNumber(-129, s), "02 FF 7F", 24, "02 FF 7F", 24,
                 (c, s) -> c.decodeUnconstrainedWholeNumber(s), -129L),
        new Case("unconstrained -128 after a bit", 1, (c, s) -> c.encodeUnconstrainedWholeNumber(-128, s), "80 01 80", 24, "80 C0 00", 17,
                 (c, s) -> c.decodeUnconstrainedWholeNumber(s), -128L),
        new Case("unconstrained MIN: eight octets", 0, (c, s) -> c.encodeUnconstrainedWholeNumber(Long.MIN_VALUE, s),
                 "08 80 00 00 00 00 00 00 00", 72, "08 80 00 00 00 00 00 00 00", 72,
                 (c, s) -> c.decodeUnconstrainedWholeNumber(s), Long.MIN_VALUE),
        new Case("unconstrained 2^64: nine octets", 0, (c, s) -> c.encodeUnconstrainedHugeWholeNumber(BigInteger.ONE.shiftLeft(64), s),
                 "09 01 00 00 00 00 00 00 00 00", 80, "09 01 00 00 00 00 00 00 00 00", 80,
                 (c, s) -> c.decodeUnconstrainedHugeWholeNumber(s), BigInteger.ONE.shiftLeft(64)),
        new Case("huge 2^70 in (0..2^80)", 0,
                 (c, s) -> c.encodeConstrainedHugeWholeNumber(BigInteger.ONE.shiftLeft(70), BigInteger.ZERO, BigInteger.ONE.shiftLeft(80), s),
                 "80 40 00 00 00 00 00 00 00 00", 80, "00 20 00 00 00 00 00 00 00 00 00", 81,
                 (c, s) -> c.decodeConstrainedHugeWholeNumber(s, BigInteger.ZERO, BigInteger.ONE.shiftLeft(80)), BigInteger.ONE.shiftLeft(70)),
        new Case("huge 300 in (256..MAX)", 0,
                 (c, s) -> c.encodeSemiconstrainedHugeWholeNumber(BigInteger.valueOf(300), BigInteger.valueOf(256), s), "01 2C", 16, "01 2C", 16,
                 (c, s) -> c.decodeSemiconstrainedHugeWholeNumber(s, BigInteger.valueOf(256)), BigInteger.valueOf(300)),
        new Case("normally small 5", 0, (c, s) -> c.encodeNormallySmallNumber(5, s), "0A", 7, "0A", 7,
                 (c, s) -> c.decodeNormallySmallNumber(s), 5L),
        new Case("normally small 63", 0, (c, s) -> c.encodeNormallySmallNumber(63, s), "7E", 7, "7E", 7,
                 (c, s) -> c.decodeNormallySmallNumber(s), 63L),
        new Case("normally small 64: semi-constrained", 0, (c, s) -> c.encodeNormallySmallNumber(64, s), "80 01 40", 24, "80 A0 00", 17,
                 (c, s) -> c.decodeNormallySmallNumber(s), 64L),
        // The number of an extension alternative or enumerator: the normally small number plus
        // the first one's number; beyond an int it still names one beyond the known ones.
        new Case("extension number 5 after 4", 0, (c, s) -> c.encodeNormallySmallNumber(5, s), "0A", 7, "0A", 7,
                 (c, s) -> c.decodeExtensionIndex(s, 4, false, false), 9),
        new Case("extension number 2^32 after 4", 0, (c, s) -> c.encodeNormallySmallNumber(1L << 32, s),
                 "80 05 01 00 00 00 00", 56, "82 80 80 00 00 00 00", 49,
                 (c, s) -> c.decodeExtensionIndex(s, 4, false, true), Integer.MAX_VALUE),
        new Case("normally small length 3", 0, (c, s) -> c.encodeNormallySmallLength(3, s), "04", 7, "04", 7,
                 (c, s) -> c.decodeNormallySmallLength(s), 3),
        new Case("normally small length 100: the general length", 1, (c, s) -> c.encodeNormallySmallLength(100, s), "C0 64", 16, "D9 00", 10,
                 (c, s) -> c.decodeNormallySmallLength(s), 100),
        // extension bits of an INTEGER (0..10, ...)
        new Case("5 in the root of (0..10, ...)", 0, (c, s) -> {
            s.writeBit(false);
            return 1 + c.encodeConstrainedWholeNumber(5, 0, 10, s);
        }, "28", 5, "28", 5, (c, s) -> s.readBit() ? null : c.decodeConstrainedWholeNumber(s, 0, 10), 5L),
        new Case("20 beyond the root of (0..10, ...)", 0, (c, s) -> {
            s.writeBit(true);
            return 1 + c.encodeUnconstrainedWholeNumber(20, s);
        }, "80 01 14", 24, "80 8A 00", 17, (c, s) -> s.readBit() ? c.decodeUnconstrainedWholeNumber(s) : null, 20L),
        // length determinants
        new Case("length 127", 0, (c, s) -> c.encodeLengthDeterminant(127, s), "7F", 8, "7F", 8, (c, s) -> c.decodeLengthDeterminant(s, -1), 127),
        new Case("length 128: two octets", 0, (c, s) -> c.encodeLengthDeterminant(128, s), "80 80", 16, "80 80", 16,
                 (c, s) -> c.decodeLengthDeterminant(s, -1), 128),
        new Case("length 16383 after a bit", 1, (c, s) -> c.encodeLengthDeterminant(16383, s), "80 BF FF", 24, "DF FF 80", 17,
                 (c, s) -> c.decodeLengthDeterminant(s, -1), 16383),
        new Case("length 3 in (0..10)", 1, (c, s) -> c.encodeLengthDeterminant(3, 0, 10, s), "98", 5, "98", 5,
                 (c, s) -> c.decodeLengthDeterminant(s, 0, 10), 3),
        new Case("length 4 in (4..4): nothing", 0, (c, s) -> c.encodeLengthDeterminant(4, 4, 4, s), "", 0, "", 0,
                 (c, s) -> c.decodeLengthDeterminant(s, 4, 4), 4),
        new Case("length 70000 in (0..100000): the general form", 0, (c, s) -> c.encodeLengthDeterminant(70000, 0, 100000, s), "C4", 8, "C4", 8,
                 (c, s) -> c.decodeLengthDeterminant(s, 0, 100000), 65536),
        // OCTET STRING
        new Case("OCTET STRING (SIZE (2)): never padded", 1, (c, s) -> PerOctets.encode(c, bytes("AB CD"), 2, 2, s), "D5 E6 80", 17, "D5 E6 80", 17,
                 (c, s) -> PerOctets.decode(c, s, 2, 2), "AB CD"),
        new Case("OCTET STRING (SIZE (3)): padded when aligned", 1, (c, s) -> PerOctets.encode(c, bytes("AB CD EF"), 3, 3, s),
                 "80 AB CD EF", 32, "D5 E6 F7 80", 25, (c, s) -> PerOctets.decode(c, s, 3, 3), "AB CD EF"),
        new Case("OCTET STRING (SIZE (0..255))", 1, (c, s) -> PerOctets.encode(c, bytes("AB CD"), 0, 255, s), "80 02 AB CD", 32, "81 55 E6 80", 25,
                 (c, s) -> PerOctets.decode(c, s, 0, 255), "AB CD"),
        new Case("OCTET STRING (SIZE (0..7)): a 3-bit length, then padding", 1, (c, s) -> PerOctets.encode(c, bytes("AB"), 0, 7, s),
                 "90 AB", 16, "9A B0", 12, (c, s) -> PerOctets.decode(c, s, 0, 7), "AB"),
        new Case("OCTET STRING without constraint", 1, (c, s) -> PerOctets.encode(c, bytes("AB CD"), s), "80 02 AB CD", 32, "81 55 E6 80", 25,
                 (c, s) -> PerOctets.decode(c, s, -1), "AB CD"),
        new Case("empty OCTET STRING: the length only", 1, (c, s) -> PerOctets.encode(c, new byte[0], s), "80 00", 16, "80 00", 9,
                 (c, s) -> PerOctets.decode(c, s, -1), ""),
        // BIT STRING
        new Case("BIT STRING (SIZE (4)): never padded", 1, (c, s) -> PerBitstring.encode(c, bytes("A0"), 4, 4, 4, 4, s), "D0", 5, "D0", 5,
                 (c, s) -> bits(PerBitstring.decodeBits(c, s, 4, 4)), "4:A0"),
        new Case("BIT STRING (SIZE (20)): padded when aligned", 1, (c, s) -> PerBitstring.encode(c, bytes("AB CD E0"), 20, 20, 20, 20, s),
                 "80 AB CD E0", 28, "D5 E6 F0", 21, (c, s) -> bits(PerBitstring.decodeBits(c, s, 20, 20)), "20:AB CD E0"),
        new Case("BIT STRING of 3 bits without constraint", 0, (c, s) -> PerBitstring.encode(c, bytes("A0"), 3, 3, s), "03 A0", 11, "03 A0", 11,
                 (c, s) -> bits(PerBitstring.decodeBits(c, s, -1, -1)), "3:A0"),
        new Case("BIT STRING '1'B widened to SIZE (4)", 0, (c, s) -> PerBitstring.encode(c, bytes("80"), 1, 4, 4, 4, s), "80", 4, "80", 4,
                 (c, s) -> bits(PerBitstring.decodeBits(c, s, 4, 4)), "4:80"),
        // known-multiplier strings
        new Case("IA5String \"AB\": 8 bits aligned, 7 unaligned", 0, (c, s) -> PerKMCString.encode(c, "AB", IA5StringPAInfo.paInfo, s),
                 "02 41 42", 24, "02 83 08", 22, (c, s) -> PerKMCString.decode(c, s, -1, IA5StringPAInfo.paInfo), "AB"),
        new Case("NumericString (SIZE (3)) \"123\": indexes, not padded", 1,
                 (c, s) -> PerKMCString.encode(c, "123", 3, 3, NumericStringPAInfo.paInfo, s), "91 A0", 13, "91 A0", 13,
                 (c, s) -> PerKMCString.decode(c, s, 3, 3, NumericStringPAInfo.paInfo), "123"),
        new Case("FROM (\"A\"..\"Z\") SIZE (1..8) \"BA\": codes aligned, indexes unaligned", 0,
                 (c, s) -> PerKMCString.encode(c, "BA", 1, 8, UPPER, s), "20 42 41", 24, "21 00", 13,
                 (c, s) -> PerKMCString.decode(c, s, 1, 8, UPPER), "BA"),
        new Case("FROM (\"AB\") SIZE (1..3) \"BAB\": one bit a character, never padded", 1,
                 (c, s) -> PerKMCString.encode(c, "BAB", 1, 3, AB, s), "D4", 6, "D4", 6, (c, s) -> PerKMCString.decode(c, s, 1, 3, AB), "BAB"),
        new Case("BMPString of two rows \"b\u0401\": indexes 1 and 4", 0,
                 (c, s) -> PerKMCString2.encode(c, "b\u0401", TWO_ROWS, s), "02 14", 16, "02 30", 14,
                 (c, s) -> PerKMCString2.decode(c, s, -1, TWO_ROWS), "b\u0401"),
        new Case("BMPString \"\u00e9\"", 0, (c, s) -> PerKMCString2.encode(c, "\u00e9", BMPStringPAInfo.paInfo, s), "01 00 E9", 24, "01 00 E9", 24,
                 (c, s) -> PerKMCString2.decode(c, s, -1, BMPStringPAInfo.paInfo), "\u00e9"),
        new Case("UniversalString U+1F600", 0, (c, s) -> PerKMCString4.encode(c, new int[] {0x1F600}, UniversalStringPAInfo.paInfo, s),
                 "01 00 01 F6 00", 40, "01 00 01 F6 00", 40,
                 (c, s) -> Arrays.toString(PerKMCString4.decode(c, s, -1, UniversalStringPAInfo.paInfo)), "[128512]"),
        new Case("UTF8String \"\u00e9\"", 0, (c, s) -> PerUTF8.encode2(c, "\u00e9", s), "02 C3 A9", 24, "02 C3 A9", 24,
                 (c, s) -> PerUTF8.decode2(c, s), "\u00e9"),
        // open types
        new Case("open type holding 07", 1, (c, s) -> PerOpenType.encode(c, new OpenType(bytes("07")), s), "80 01 07", 24, "80 83 80", 17,
                 (c, s) -> hex(PerOpenType.decode(c, s, -1)), "07"),
        new Case("open type of an empty encoding: one zero octet", 0, (c, s) -> PerOpenType.encode(c, new byte[0], s), "01 00", 16, "01 00", 16,
                 (c, s) -> hex(PerOpenType.decode(c, s, -1)), "00"),
    };

    public static void main(String[] args) throws Exception {
        for (Case c : CASES) {
            run(c, true, c.aligned(), c.alignedBits());
            run(c, false, c.unaligned(), c.unalignedBits());
        }
        fragments();
        asideStreams();
        extensionAdditions();
        openTypeValues();
        badInput();
        tracing();
        twins();
        reals();
        Check.done("PerPrimitivesTest");
    }

    static void run(Case c, boolean aligned, String octets, int bits) throws Exception {
        String what = c.what() + (aligned ? " (ALIGNED)" : " (UNALIGNED)");
        PerCoder coder = new PerCoder(aligned);
        OutputBitStream sink = new OutputBitStream();
        for (int i = 0; i < c.lead(); ++i)
            sink.writeBit(true);
        int written = c.writer().write(coder, sink);
        Check.equal(octets, hex(sink.toByteArray()), what);
        Check.equal((long) bits, sink.bitCount(), what + ": bits in the stream");
        Check.equal(bits - c.lead(), written, what + ": bits returned");
        if (c.reader() == null) return;
        InputBitStream source = new InputBitStream(sink.toByteArray());
        for (int i = 0; i < c.lead(); ++i)
            Check.isTrue(source.readBit(), what + ": the leading bit");
        Object back = c.reader().read(coder, source);
        if (back instanceof byte[]) back = hex((byte[]) back);
        Check.equal(c.expected(), back, what + ": decoded");
        Check.equal((long) bits, source.position(), what + ": bits read");
    }

    // ---- fragments of 16K, 32K, 48K, 64K and a remainder ---------------------------------

    static void fragments() throws Exception {
        int[][] shapes = { // size, then the header octets at their offsets: offset, octet, ...
            {16384, 0, 0xC1, 16385, 0x00},
            {32768, 0, 0xC2, 32769, 0x00},
            {49152, 0, 0xC3, 49153, 0x00},
            {65536, 0, 0xC4, 65537, 0x00},
            {70000, 0, 0xC4, 65537, 0x91, 65538, 0x70},
            {100000, 0, 0xC4, 65537, 0xC2, 98306, 0x86, 98307, 0xA0},
        };
        int[] lengths = {16386, 32770, 49154, 65538, 70003, 100004};
        for (int k = 0; k < shapes.length; ++k) {
            int size = shapes[k][0];
            byte[] value = new byte[size];
            for (int i = 0; i < size; ++i)
                value[i] = (byte) (i * 7 + 1);
            for (boolean aligned : new boolean[] {true, false}) {
                String what = "OCTET STRING of " + size + " octets" + (aligned ? " (ALIGNED)" : " (UNALIGNED)");
                PerCoder coder = new PerCoder(aligned);
                OutputBitStream sink = new OutputBitStream();
                int written = PerOctets.encode(coder, value, sink);
                byte[] out = sink.toByteArray();
                Check.equal(lengths[k], out.length, what + ": octets");
                Check.equal(lengths[k] * 8, written, what + ": bits returned");
                for (int i = 1; i < shapes[k].length; i += 2)
                    Check.equal(shapes[k][i + 1], out[shapes[k][i]] & 0xFF, what + ": header at " + shapes[k][i]);
                Check.equal(value[0], out[1], what + ": the first octet after the first header");
                Check.equal(value[size - 1], out[out.length - 1 - (size % 16384 == 0 ? 1 : 0)], what + ": the last octet");
                Check.isTrue(Arrays.equals(value, PerOctets.decode(coder, new InputBitStream(out), -1)), what + ": decoded");
            }
        }
        // fragments count bits of a BIT STRING and characters of a known-multiplier string
        for (boolean aligned : new boolean[] {true, false}) {
            String variant = aligned ? " (ALIGNED)" : " (UNALIGNED)";
            PerCoder coder = new PerCoder(aligned);
            byte[] bitsValue = new byte[2048 + 1];
            Arrays.fill(bitsValue, (byte) 0x5A);
            OutputBitStream sink = new OutputBitStream();
            PerBitstring.encode(coder, bitsValue, 16384 + 8, 16384 + 8, sink);
            byte[] out = sink.toByteArray();
            Check.equal(1 + 2048 + 1 + 1, out.length, "BIT STRING of 16K+8 bits" + variant + ": octets");
            Check.equal("C1", hex(Arrays.copyOfRange(out, 0, 1)), "BIT STRING of 16K+8 bits" + variant + ": the fragment");
            Check.equal("08 5A", hex(Arrays.copyOfRange(out, 2049, 2051)), "BIT STRING of 16K+8 bits" + variant + ": the remainder");
            Check.equal(16384 + 8, PerBitstring.decodeBits(coder, new InputBitStream(out), -1, -1).getSize(),
                        "BIT STRING of 16K+8 bits" + variant + ": decoded");
            String text = "x".repeat(16384);
            sink = new OutputBitStream();
            PerKMCString.encode(coder, text, IA5StringPAInfo.paInfo, sink);
            out = sink.toByteArray();
            int contents = aligned ? 16384 : 16384 * 7 / 8;
            Check.equal(1 + contents + 1, out.length, "IA5String of 16K characters" + variant + ": octets");
            Check.equal("C1", hex(Arrays.copyOfRange(out, 0, 1)), "IA5String of 16K characters" + variant + ": the fragment");
            Check.equal("00", hex(Arrays.copyOfRange(out, out.length - 1, out.length)), "IA5String of 16K characters" + variant + ": the empty remainder");
            Check.equal(text, PerKMCString.decode(coder, new InputBitStream(out), -1, IA5StringPAInfo.paInfo),
                        "IA5String of 16K characters" + variant + ": decoded");
        }
        // a list encoder's loop over fragments: each length determinant begins the next fragment
        PerCoder coder = new PerCoder(true);
        OutputBitStream sink = new OutputBitStream();
        int total = 40000, count = 0, items = 0;
        coder.encodeLengthDeterminant(total, sink);
        boolean more = coder.moreFragments();
        int fragment = more ? coder.fragmentLength() : total;
        Check.equal(32768, fragment, "a list of 40000 elements: the first fragment");
        while (total > 0) {
            sink.writeBit(true); // one element
            ++items;
            --total;
            --fragment;
            if (fragment == 0 && more) {
                coder.encodeLengthDeterminant(total, sink);
                ++count;
                more = coder.moreFragments();
                fragment = more ? coder.fragmentLength() : total;
            }
        }
        Check.equal(40000, items, "a list of 40000 elements: all written");
        Check.equal(1, count, "a list of 40000 elements: one more length after the fragment");
        Check.isTrue(!more, "a list of 40000 elements: the remainder ends the fragments");
        byte[] out = sink.toByteArray();
        Check.equal(0xC2, out[0] & 0xFF, "a list of 40000 elements: the fragment header");
        Check.equal(0x9C, out[4097] & 0xFF, "a list of 40000 elements: the remainder's length, first octet");
        Check.equal(0x40, out[4098] & 0xFF, "a list of 40000 elements: the remainder's length, second octet");
    }

    // ---- aside streams of contained values and complete encodings ----------------------------

    static void asideStreams() throws Exception {
        for (boolean aligned : new boolean[] {true, false}) {
            String variant = aligned ? " (ALIGNED)" : " (UNALIGNED)";
            PerCoder coder = new PerCoder(aligned);
            OutputBitStream aside = coder.createAsideOutput();
            Check.equal(8, coder.completeOuterLevelEncoding(aside), "an empty complete encoding gets one octet" + variant);
            Check.equal("00", hex(aside.saveAsByteArray()), "an empty complete encoding is one zero octet" + variant);
            aside = coder.createAsideOutput();
            coder.encodeConstrainedWholeNumber(5, 0, 7, aside);
            Check.equal(3, aside.bitsWritten(), "a BIT STRING CONTAINING takes the bits written" + variant);
            Check.equal(5, coder.completeOuterLevelEncoding(aside), "a complete encoding is padded to octets" + variant);
            Check.equal("A0", hex(aside.saveAsByteArray()), "the padded complete encoding" + variant);
            InputBitStream bits = coder.createAsideInput(bytes("A0"), 3);
            Check.equal(5L, coder.decodeConstrainedWholeNumber(bits, 0, 7), "a contained value read from 3 bits" + variant);
            Check.fails(DecoderException.class, bits::readBit, "no bit beyond the contained value's 3" + variant);
            Check.fails(DecoderException.class, () -> coder.createAsideInput(bytes("A0"), 9), "9 bits of one octet" + variant);
            Check.fails(DecoderException.class, () -> coder.createAsideInput(null), "no octets" + variant);
        }
    }

    // ---- extension additions and their nested streams -----------------------------------

    /** SEQUENCE { a BOOLEAN, ..., b INTEGER (0..255), c NULL } with a TRUE, b 7 and c present. */
    static void extensionAdditions() throws Exception {
        String[][] expected = {{"C0 E0 01 07 01 00", "ALIGNED"}, {"C0 E0 20 E0 20 00", "UNALIGNED"}};
        for (String[] e : expected) {
            boolean aligned = e[1].equals("ALIGNED");
            String what = "extension additions (" + e[1] + ")";
            PerCoder coder = new PerCoder(aligned);
            OutputBitStream sink = new OutputBitStream();
            int nbits = 0;
            sink.writeBit(true); ++nbits;   // extensions present
            sink.writeBit(true); ++nbits;   // a
            nbits += coder.encodeNormallySmallLength(2, sink);
            sink.writeBit(true); sink.writeBit(true); nbits += 2;
            OutputBitStream outer = sink;
            sink = coder.createNestedStream(outer);
            nbits += coder.encodeConstrainedWholeNumber(7, 0, 255, sink);
            nbits += coder.completeWrappedEncoding(sink);
            nbits += coder.completeWrappedEncoding(sink); // c: NULL, an empty encoding
            sink.close();
            sink = outer;
            Check.equal(e[0], hex(sink.toByteArray()), what);
            Check.equal(sink.bitsWritten(), nbits, what + ": the bits counted are the bits written");

            InputBitStream source = new InputBitStream(sink.toByteArray());
            Check.isTrue(source.readBit() && source.readBit(), what + ": extension bit and a");
            Check.equal(2, coder.decodeNormallySmallLength(source), what + ": the addition count");
            Check.isTrue(source.readBit() && source.readBit(), what + ": the presence bits");
            InputBitStream nested = coder.createNestedStream(source);
            Check.equal(7L, coder.decodeConstrainedWholeNumber(nested, 0, 255), what + ": b");
            coder.completeWrappedEncoding(nested);
            coder.completeWrappedEncoding(nested); // c: nothing to read, its octet is skipped
            nested.close();
            Check.equal(sink.bitCount(), source.position(), what + ": the input read to the end of the last addition");
        }
        // an addition that the decoder does not know is skipped whole
        PerCoder coder = new PerCoder(true);
        InputBitStream source = new InputBitStream(bytes("03 AA BB CC 05"));
        InputBitStream nested = coder.createNestedStream(source);
        coder.completeWrappedEncoding(nested);
        nested.close();
        Check.equal(5L, source.readBits(8), "an unknown addition skipped: the octet after it");
    }

    // ---- open types decoded as the value of a class -----------------------------------------

    /** A type whose PER value decoder reads INTEGER (0..255). */
    public static class Small extends AbstractData implements PERDecodable {
        long value;

        public static Small decodeValue(PerCoder coder, InputBitStream source, Small data) throws DecoderException {
            data.value = coder.decodeConstrainedWholeNumber(source, 0, 255);
            if (data.value == 99) throw new IllegalStateException("a fault of the value decoder");
            return data;
        }
    }

    /** A type without a PER decoder. */
    public static class Mute extends AbstractData implements PERDecodable {
    }

    static void openTypeValues() throws Exception {
        for (boolean aligned : new boolean[] {true, false}) {
            PerCoder coder = new PerCoder(aligned);
            AbstractData value = PerOpenType.decode(coder, new InputBitStream(bytes("01 2A")), new Small());
            Check.equal(42L, ((Small) value).value, "an open type decoded as its class" + (aligned ? " (ALIGNED)" : " (UNALIGNED)"));
        }
        PerCoder coder = new PerCoder(true);
        Check.fails(DecoderException.class, () -> PerOpenType.decode(coder, new InputBitStream(bytes("01 63")), new Small()),
                    "an open type whose value decoder fails with a runtime exception");
        Check.fails(DecoderException.class, () -> PerOpenType.decode(coder, new InputBitStream(bytes("00")), new Small()),
                    "an open type too short for its value");
        Check.fails(DecoderException.class, () -> PerOpenType.decode(coder, new InputBitStream(bytes("01 2A")), new Mute()),
                    "an open type of a class without a PER decoder");
    }

    // ---- bad input ---------------------------------------------------------------------------

    static void badInput() throws Exception {
        PerCoder a = new PerCoder(true);
        Object[][] decoders = {
            {"a fragment of 5 times 16K", (Reader) (c, s) -> c.decodeLengthDeterminant(s, -1), "C5"},
            {"a fragment of no units", (Reader) (c, s) -> c.decodeLengthDeterminant(s, -1), "C0"},
            {"a two-octet length cut short", (Reader) (c, s) -> c.decodeLengthDeterminant(s, -1), "85"},
            {"octets cut short in their fragment", (Reader) (c, s) -> PerOctets.decode(c, s, -1), "C1" + " 00".repeat(100)},
            {"a fragment after one of 16K", (Reader) (c, s) -> PerOctets.decode(c, s, -1), "C1" + " 00".repeat(16384) + " C1"},
            {"fragments beyond the upper bound", (Reader) (c, s) -> PerOctets.decode(c, s, 0, 69999),
             "C4" + " 00".repeat(65536) + " 91 70" + " 00".repeat(4464)},
            {"a size beyond the upper bound", (Reader) (c, s) -> PerOctets.decode(c, s, 0, 10), "F0"},
            {"a NumericString index beyond the alphabet", (Reader) (c, s) -> PerKMCString.decode(c, s, 1, 1, NumericStringPAInfo.paInfo), "F0"},
            {"an IA5String code beyond the alphabet", (Reader) (c, s) -> PerKMCString.decode(c, s, -1, IA5StringPAInfo.paInfo), "01 80"},
            {"ill-formed UTF-8", (Reader) (c, s) -> PerUTF8.decode2(c, s), "01 C3"},
            {"an unconstrained number of 9 octets", (Reader) (c, s) -> c.decodeUnconstrainedWholeNumber(s), "09 01 00 00 00 00 00 00 00 00"},
            {"an unconstrained number of 0 octets", (Reader) (c, s) -> c.decodeUnconstrainedWholeNumber(s), "00"},
            {"a semi-constrained number beyond a long", (Reader) (c, s) -> c.decodeSemiconstrainedWholeNumber(s, 1), "08 7F FF FF FF FF FF FF FF"},
            {"4 octets where (0..1000000) needs 3", (Reader) (c, s) -> c.decodeConstrainedWholeNumber(s, 0, 1000000), "C0 00 00 00 00"},
            {"a constrained number cut short", (Reader) (c, s) -> c.decodeConstrainedWholeNumber(s, 0, 65535), "12"},
            {"an open type cut short", (Reader) (c, s) -> PerOpenType.decode(c, s, -1), "05 01 02"},
            {"an empty input", (Reader) (c, s) -> c.decodeNormallySmallNumber(s), ""},
            {"a BIT STRING cut short", (Reader) (c, s) -> PerBitstring.decodeBits(c, s, 20, 20), "AB CD"},
            {"an index beyond an alphabet of two rows", (Reader) (c, s) -> PerKMCString2.decode(c, s, 1, 1, TWO_ROWS), "60"},
            {"a normally small length of 0", (Reader) (c, s) -> c.decodeNormallySmallLength(s), "80 00"},
            {"an extension number 2^32 kept with its number", (Reader) (c, s) -> c.decodeExtensionIndex(s, 4, true, false),
             "80 05 01 00 00 00 00"},
        };
        for (Object[] d : decoders) {
            Reader reader = (Reader) d[1];
            String input = (String) d[2];
            Check.fails(DecoderException.class, () -> reader.read(a, new InputBitStream(bytes(input))), (String) d[0]);
        }
        PerCoder relaxed = new PerCoder(true);
        relaxed.enableRelaxedDecoding();
        Check.equal(32768, PerOctets.decode(relaxed, new InputBitStream(bytes("C1" + " 00".repeat(16384) + " C1" + " 00".repeat(16384) + " 00")), -1).length,
                    "relaxed decoding: a fragment after one of 16K");

        Writer[] encoders = {
            (c, s) -> c.encodeConstrainedWholeNumber(11, 0, 10, s),
            (c, s) -> c.encodeSemiconstrainedWholeNumber(-11, -10, s),
            (c, s) -> c.encodeNormallySmallNumber(-1, s),
            (c, s) -> c.encodeLengthDeterminant(11, 0, 10, s),
            (c, s) -> PerOctets.encode(c, bytes("01 02 03"), 1, 2, s),
            (c, s) -> PerKMCString.encode(c, "12a", NumericStringPAInfo.paInfo, s),
            (c, s) -> PerKMCString.encode(c, "\u00e9", IA5StringPAInfo.paInfo, s),
            (c, s) -> PerUTF8.encode2(c, "\ud800", s),
            (c, s) -> PerOpenType.encode(c, new OpenType(), s),
            (c, s) -> c.encodeConstrainedHugeWholeNumber(BigInteger.TEN, BigInteger.ZERO, BigInteger.ONE, s),
        };
        String[] names = {"a number beyond its range", "a number below its lower bound", "a negative normally small number",
                          "a length beyond its bound", "OCTET STRING beyond its size", "a character outside NumericString",
                          "a character outside IA5String", "a lone surrogate in UTF-8", "an open type without an encoding",
                          "a huge number beyond its range"};
        for (int i = 0; i < encoders.length; ++i) {
            Writer w = encoders[i];
            Check.fails(EncoderException.class, () -> w.write(a, new OutputBitStream()), names[i]);
        }
    }

    /** Every public operation of the 17 helper classes has its twin in the tracing package, as it
     *  stands and with one more boolean, returning the same kind of result. */
    static void twins() throws Exception {
        String[] helpers = {"PerExternal", "PerEmbeddedPDV", "PerKMCString", "PerUTCTime", "PerGeneralizedTime", "PerOpenType", "PerUTF8",
                            "PerKMCString2", "PerKMCString4", "PerISO8601String", "PerISO8601Time", "PerNKMCString", "PerBinaryReal",
                            "PerDecimalReal", "PerReal", "PerBitstring", "PerOctets"};
        for (String helper : helpers) {
            Class<?> plain = Class.forName("com.vyr.coders.per." + helper);
            Class<?> twin = Class.forName("com.vyr.coders.per.debug." + helper);
            for (java.lang.reflect.Method m : plain.getMethods()) {
                if (!java.lang.reflect.Modifier.isStatic(m.getModifiers())) continue;
                Class<?>[] params = m.getParameterTypes();
                Class<?>[] traced = Arrays.copyOf(params, params.length + 1);
                traced[params.length] = boolean.class;
                for (Class<?>[] shape : new Class<?>[][] {params, traced}) {
                    try {
                        Check.equal(m.getReturnType(), twin.getMethod(m.getName(), shape).getReturnType(),
                                    helper + "." + m.getName() + ": the twin's result");
                    } catch (NoSuchMethodException e) {
                        Check.fail(helper + "." + m.getName() + " has no twin taking " + shape.length + " arguments");
                    }
                }
            }
        }
    }

    // ---- REAL: X.690 contents in their DER form after a length ---------------------------------

    static void reals() throws Exception {
        Object[][] rows = {
            {new Real(0.0), "00"}, {new Real(-0.0), "01 43"}, {new Real(Double.POSITIVE_INFINITY), "01 40"},
            {new Real(Double.NEGATIVE_INFINITY), "01 41"}, {new Real(Double.NaN), "01 42"},
            {new Real(1.0), "03 80 00 01"}, {new Real(0.5), "03 80 FF 01"}, {new Real(-2.5), "03 C0 FF 05"},
            {new Real(Double.MIN_VALUE), "04 81 FB CE 01"}, {new Real(3 * Math.pow(2, 20)), "03 80 14 03"},
            {new DecimalReal("1.5"), "07 03 31 35 2E 45 2D 31"}, {new DecimalReal("100"), "05 03 31 2E 45 32"},
            {new DecimalReal("-3"), "07 03 2D 33 2E 45 2B 30"}, {new MixedReal("0.25"), "07 03 32 35 2E 45 2D 32"},
        };
        for (Object[] row : rows) {
            AbstractReal value = (AbstractReal) row[0];
            for (boolean aligned : new boolean[] {true, false}) {
                String what = "REAL " + value + (aligned ? " (ALIGNED)" : " (UNALIGNED)");
                PerCoder coder = new PerCoder(aligned);
                OutputBitStream sink = new OutputBitStream();
                int bits = PerReal.encode(coder, value, sink);
                Check.equal(row[1], hex(sink.toByteArray()), what);
                Check.equal((int) sink.bitCount(), bits, what + ": bits returned");
                if (value instanceof DecimalReal) continue;
                AbstractReal back = value instanceof MixedReal ? new MixedReal() : new Real();
                PerReal.decode(coder, new InputBitStream(sink.toByteArray()), back);
                if (value instanceof MixedReal)
                    Check.equal(0.25, ((MixedReal) back).doubleValue(), what + ": decoded");
                else
                    Check.equal(Double.doubleToRawLongBits(((Real) value).doubleValue()), Double.doubleToRawLongBits(((Real) back).doubleValue()),
                                what + ": decoded");
            }
        }
        Object[][] other = {{"03 A0 01 01", 16.0}, {"03 01 31 32", 12.0}, {"05 02 2D 31 2C 35", -1.5}, {"04 83 01 FF 03", 1.5}};
        for (Object[] row : other) {
            Real back = new Real();
            PerReal.decode(new PerCoder(true), new InputBitStream(bytes((String) row[0])), back);
            Check.equal(row[1], back.doubleValue(), "REAL contents " + row[0] + " of another X.690 form");
        }
        for (String bad : new String[] {"01 44", "03 B0 01 01", "01 80", "02 03 41", "02 40 00", "01 00", "08 83 05 01 02 03 04 05 01"}) {
            Check.fails(DecoderException.class, () -> PerReal.decode(new PerCoder(false), new InputBitStream(bytes(bad)), new Real()),
                        "bad REAL contents " + bad);
        }
    }

    // ---- the tracing twins and the trace records --------------------------------------------

    static void tracing() throws Exception {
        for (boolean debug : new boolean[] {true, false}) {
            PerCoder coder = new PerCoder(true);
            StringBuilder trace = new StringBuilder();
            coder.setTraceSink(trace);
            OutputBitStream sink = new OutputBitStream();
            int bits = com.vyr.coders.per.debug.PerOctets.encode(coder, bytes("AB CD"), 0, 255, sink, debug);
            bits += com.vyr.coders.per.debug.PerKMCString.encode(coder, "AB", IA5StringPAInfo.paInfo, sink, debug);
            Check.equal("02 AB CD 02 41 42", hex(sink.toByteArray()), "a tracing twin writes the plain encoding (debug " + debug + ")");
            Check.equal(48, bits, "a tracing twin returns the plain bit count (debug " + debug + ")");
            InputBitStream source = new InputBitStream(sink.toByteArray());
            Check.equal("AB CD", hex(com.vyr.coders.per.debug.PerOctets.decode(coder, source, 0, 255, debug)), "a tracing twin decodes");
            Check.equal("AB", com.vyr.coders.per.debug.PerKMCString.decode(coder, source, -1, IA5StringPAInfo.paInfo, debug),
                        "a tracing twin decodes a string");
            String expected = debug ? "contents 0xABCD, 24\ncontents \"AB\", 24\ncontents 0xABCD\ncontents \"AB\"\n" : "";
            Check.equal(expected, trace.toString(), "the trace of the twins (debug " + debug + ")");
        }
        PerCoder coder = new PerCoder(false);
        StringBuilder trace = new StringBuilder();
        coder.setTraceSink(trace);
        OutputBitStream sink = new OutputBitStream();
        coder.beginTracePresence();
        coder.savePresence(true, sink, true);
        coder.savePresence(false, sink, true);
        coder.trace(new com.vyr.coders.per.debug.PerTraceComponents(coder.endTracePresence()));
        coder.beginDebug();
        coder.trace(new com.vyr.coders.per.debug.PerTracePrimitive(7, 0, true, false, false));
        coder.endDebug();
        coder.trace(new com.vyr.coders.per.debug.PerTraceEndPDV(sink.bitsWritten()));
        Check.equal("80", hex(sink.toByteArray()), "savePresence writes the presence bits");
        Check.equal("presence bits 2\n  primitive 7, 0, true, false, false\nend, bits 2\n", trace.toString(),
                    "trace records, indented inside a debugged value");
        InputBitStream source = new InputBitStream(bytes("80"));
        coder.beginTracePresence();
        Check.isTrue(coder.loadPresence(source, true) && !coder.loadPresence(source, true), "loadPresence reads the presence bits");
        Check.equal(2, coder.endTracePresence(), "loadPresence counts the presence bits");
    }

    // ---- helpers --------------------------------------------------------------------------------

    static String bits(BitString value) {
        return value.getSize() + ":" + hex(value.byteArrayValue());
    }

    static byte[] bytes(String hex) {
        String digits = hex.replace(" ", "");
        byte[] out = new byte[digits.length() / 2];
        for (int i = 0; i < out.length; ++i)
            out[i] = (byte) Integer.parseInt(digits.substring(2 * i, 2 * i + 2), 16);
        return out;
    }

    static String hex(byte[] octets) {
        StringBuilder text = new StringBuilder();
        for (byte b : octets) {
            if (text.length() > 0) text.append(' ');
            text.append(String.format("%02X", b & 0xFF));
        }
        return text.toString();
    }
}
