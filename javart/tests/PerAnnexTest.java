// X.691's annex examples built from the PER primitives in the shapes that generated coder
// methods use, in both variants: the personnel record of A.2 (a SET whose strings have
// alphabets and sizes, a list with a length determinant), that of A.3 (extension bits of
// types, sizes and numbers, an extension addition of a SET), and the SEQUENCE of A.4 (an extensible
// CHOICE whose chosen alternative is an extension, an extension addition group in a nested
// stream). The bytes are the annex's; each encoding decodes back to the value, the bits the
// encoders count are the bits written, and every shortened encoding fails with a
// DecoderException.
import com.vyr.coders.DecoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PerCoder;
import com.vyr.coders.per.PerKMCString;
import com.vyr.metadata.NumericStringPAInfo;
import com.vyr.metadata.PAInfo;
import com.vyr.metadata.VisibleStringPAInfo;
import java.util.ArrayList;
import java.util.List;

public class PerAnnexTest {
    record Name(String given, String initial, String family) {
    }

    record Child(Name name, String dateOfBirth) {
    }

    record Personnel(Name name, String title, long number, String dateOfHire, Name spouse, List<Child> children) {
    }

    static final Personnel JOHN = new Personnel(new Name("John", "P", "Smith"), "Director", 51, "19710917",
            new Name("Mary", "T", "Smith"), List.of(new Child(new Name("Ralph", "T", "Smith"), "19571111"),
                    new Child(new Name("Susan", "B", "Jones"), "19590717")));

    static final String A2_ALIGNED = "86 4A 6F 68 6E 50 10 53 6D 69 74 68 01 33 08 44 69 72 65 63 74 6F 72 19 71 09 17 0C 4D 61 72 79 54"
            + " 10 53 6D 69 74 68 02 10 52 61 6C 70 68 54 10 53 6D 69 74 68 19 57 11 11 10 53 75 73 61 6E 42 10 4A"
            + " 6F 6E 65 73 19 59 07 17";
    static final String A2_UNALIGNED = "86 5D 51 D2 88 8A 51 25 F1 80 99 84 44 D3 CB 2E 3E 9B F9 0C B8 84 8B 86 73 96 E8 A8 8A 51 25 F1 81"
            + " 08 9B 93 D7 1A A2 29 44 97 C6 32 AE 22 22 22 98 5C E5 21 88 5D 54 C1 70 CA C8 38 B8";

    /** NameString: VisibleString (FROM ("a".."z" | "A".."Z" | "-.") ^ SIZE (1..64)). */
    static final PAInfo NAME_STRING = new PAInfo((short) 6, '-', 'z', "-.ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", null);
    /** Date: VisibleString (FROM ("0".."9") ^ SIZE (8)). */
    static final PAInfo DATE = new PAInfo((short) 4, '0', '9', null, null);

    record Child3(Name name, String dateOfBirth, Integer sex) {
    }

    record Personnel3(Name name, String title, long number, String dateOfHire, Name spouse, List<Child3> children) {
    }

    /** The value of A.3: that of A.2 with the sex of the second child, female (index 1). */
    static final Personnel3 JOHN3 = new Personnel3(JOHN.name(), JOHN.title(), JOHN.number(), JOHN.dateOfHire(), JOHN.spouse(),
            List.of(new Child3(new Name("Ralph", "T", "Smith"), "19571111", null), new Child3(new Name("Susan", "B", "Jones"), "19590717", 1)));

    static final String A3_ALIGNED = "40 C0 4A 6F 68 6E 50 08 53 6D 69 74 68 00 00 33 08 44 69 72 65 63 74 6F 72 00 19 71 09 17 03 4D 61"
            + " 72 79 54 08 53 6D 69 74 68 01 00 52 61 6C 70 68 54 08 53 6D 69 74 68 00 19 57 11 11 82 00 53 75 73"
            + " 61 6E 42 08 4A 6F 6E 65 73 00 19 59 07 17 01 01 40";
    static final String A3_UNALIGNED = "40 CB AA 3A 51 08 A5 12 5F 18 03 30 88 9A 79 65 C7 D3 7F 20 CB 88 48 B8 19 CE 5B A2 A1 14 A2 4B E3"
            + " 01 13 72 7A E3 54 22 94 49 7C 61 95 71 11 18 22 98 5C E5 21 84 2E AA 60 B8 32 B2 0E 2E 02 02 80";

    record Ax(int a, boolean b, Boolean e, String g, Boolean h) {
    }

    static final Ax AX = new Ax(253, true, true, "123", true);

    public static void main(String[] args) throws Exception {
        String[][] a2 = {{"ALIGNED", A2_ALIGNED}, {"UNALIGNED", A2_UNALIGNED}};
        for (String[] row : a2) {
            PerCoder coder = new PerCoder(row[0].equals("ALIGNED"));
            String what = "A.2 " + row[0];
            OutputBitStream sink = new OutputBitStream();
            int nbits = encodePersonnel(coder, sink, JOHN);
            Check.equal(sink.bitsWritten(), nbits, what + ": the bits counted");
            coder.completeOuterLevelEncoding(sink);
            Check.equal(row[1], hex(sink.saveAsByteArray()), what + ": the annex's encoding");
            Check.equal(JOHN, decodePersonnel(coder, new InputBitStream(bytes(row[1]))), what + ": decoded");
            shortened(what, bytes(row[1]), source -> decodePersonnel(coder, source));
            mutated(what, bytes(row[1]), source -> decodePersonnel(coder, source));
        }
        String[][] a3 = {{"ALIGNED", A3_ALIGNED}, {"UNALIGNED", A3_UNALIGNED}};
        for (String[] row : a3) {
            PerCoder coder = new PerCoder(row[0].equals("ALIGNED"));
            String what = "A.3 " + row[0];
            OutputBitStream sink = new OutputBitStream();
            int nbits = encodePersonnel3(coder, sink, JOHN3);
            Check.equal(sink.bitsWritten(), nbits, what + ": the bits counted");
            coder.completeOuterLevelEncoding(sink);
            Check.equal(row[1], hex(sink.saveAsByteArray()), what + ": the annex's encoding");
            Check.equal(JOHN3, decodePersonnel3(coder, new InputBitStream(bytes(row[1]))), what + ": decoded");
            shortened(what, bytes(row[1]), source -> decodePersonnel3(coder, source));
            mutated(what, bytes(row[1]), source -> decodePersonnel3(coder, source));
        }
        String[][] a4 = {{"ALIGNED", "9E 00 01 80 01 02 91 A4"}, {"UNALIGNED", "9E 00 06 00 04 0A 46 90"}};
        for (String[] row : a4) {
            PerCoder coder = new PerCoder(row[0].equals("ALIGNED"));
            String what = "A.4 " + row[0];
            OutputBitStream sink = new OutputBitStream();
            int nbits = encodeAx(coder, sink, AX);
            Check.equal(sink.bitsWritten(), nbits, what + ": the bits counted");
            coder.completeOuterLevelEncoding(sink);
            Check.equal(row[1], hex(sink.saveAsByteArray()), what + ": the annex's encoding");
            Check.equal(AX, decodeAx(coder, new InputBitStream(bytes(row[1]))), what + ": decoded");
            shortened(what, bytes(row[1]), source -> decodeAx(coder, source));
            mutated(what, bytes(row[1]), source -> decodeAx(coder, source));
        }
        Check.done("PerAnnexTest");
    }

    interface Decoding {
        Object decode(InputBitStream source) throws Exception;
    }

    /** Every proper prefix of the encoding fails as a DecoderException (and nothing else). */
    static void shortened(String what, byte[] whole, Decoding decoding) {
        for (int n = 0; n < whole.length; ++n) {
            byte[] part = java.util.Arrays.copyOf(whole, n);
            Check.fails(DecoderException.class, () -> decoding.decode(new InputBitStream(part)), what + " cut to " + n + " octets");
        }
    }

    /** Encodings with a few octets changed, cut or repeated each decode to a value or fail as a
     *  DecoderException, never as another exception. */
    static void mutated(String what, byte[] whole, Decoding decoding) {
        java.util.Random random = new java.util.Random(691);
        int others = 0;
        for (int round = 0; round < 3000; ++round) {
            byte[] bytes = whole.clone();
            int changes = 1 + random.nextInt(3);
            for (int i = 0; i < changes; ++i)
                bytes[random.nextInt(bytes.length)] ^= (byte) (1 << random.nextInt(8));
            if (random.nextInt(4) == 0) bytes = java.util.Arrays.copyOf(bytes, random.nextInt(bytes.length) + whole.length);
            try {
                decoding.decode(new InputBitStream(bytes));
            } catch (DecoderException e) {
                // refused: fine
            } catch (Throwable e) {
                if (++others <= 3) Check.fail(what + ", mutation " + round + ": " + e);
            }
        }
        Check.equal(0, others, what + ": mutated encodings failing other than as DecoderException");
    }

    // ---- A.2: the personnel record ----------------------------------------------------------

    static int encodeName(PerCoder coder, OutputBitStream sink, Name data) throws Exception {
        int nbits = 0;
        nbits += PerKMCString.encode(coder, data.given(), 1, 64, NAME_STRING, sink);
        nbits += PerKMCString.encode(coder, data.initial(), 1, 1, NAME_STRING, sink);
        nbits += PerKMCString.encode(coder, data.family(), 1, 64, NAME_STRING, sink);
        return nbits;
    }

    static Name decodeName(PerCoder coder, InputBitStream source) throws Exception {
        String given = PerKMCString.decode(coder, source, 1, 64, NAME_STRING);
        String initial = PerKMCString.decode(coder, source, 1, 1, NAME_STRING);
        String family = PerKMCString.decode(coder, source, 1, 64, NAME_STRING);
        return new Name(given, initial, family);
    }

    /** The SET's components in the canonical order of their tags: name [APPLICATION 1], number
     *  [APPLICATION 2], title [0], dateOfHire [1], nameOfSpouse [2], children [3]. */
    static int encodePersonnel(PerCoder coder, OutputBitStream sink, Personnel data) throws Exception {
        int nbits = 0;
        sink.writeBit(!data.children().isEmpty()); // children DEFAULT {}
        ++nbits;
        nbits += encodeName(coder, sink, data.name());
        nbits += coder.encodeUnconstrainedWholeNumber(data.number(), sink);
        nbits += PerKMCString.encode(coder, data.title(), VisibleStringPAInfo.paInfo, sink);
        nbits += PerKMCString.encode(coder, data.dateOfHire(), 8, 8, DATE, sink);
        nbits += encodeName(coder, sink, data.spouse());
        if (!data.children().isEmpty()) {
            int total_len = data.children().size();
            int idx = 0;
            nbits += coder.encodeLengthDeterminant(total_len, sink);
            boolean moreFragments = coder.moreFragments();
            int fragmentLength = moreFragments ? coder.fragmentLength() : total_len;
            while (total_len > 0) {
                Child item = data.children().get(idx);
                nbits += encodeName(coder, sink, item.name());
                nbits += PerKMCString.encode(coder, item.dateOfBirth(), 8, 8, DATE, sink);
                --total_len; --fragmentLength; ++idx;
                if (fragmentLength == 0) {
                    if (moreFragments) {
                        nbits += coder.encodeLengthDeterminant(total_len, sink);
                        moreFragments = coder.moreFragments();
                        fragmentLength = moreFragments ? coder.fragmentLength() : total_len;
                    }
                }
            }
        }
        return nbits;
    }

    static Personnel decodePersonnel(PerCoder coder, InputBitStream source) throws Exception {
        boolean has_children0 = source.readBit();
        Name name = decodeName(coder, source);
        long number = coder.decodeUnconstrainedWholeNumber(source);
        String title = PerKMCString.decode(coder, source, -1, VisibleStringPAInfo.paInfo);
        String dateOfHire = PerKMCString.decode(coder, source, 8, 8, DATE);
        Name spouse = decodeName(coder, source);
        List<Child> children = new ArrayList<>();
        if (has_children0) {
            int idx = coder.decodeLengthDeterminant(source, -1);
            int fragmentLength = idx;
            boolean moreFragments = coder.moreFragments();
            while (idx > 0) {
                Name childName = decodeName(coder, source);
                children.add(new Child(childName, PerKMCString.decode(coder, source, 8, 8, DATE)));
                --idx;
                if (idx == 0 && moreFragments) {
                    idx = fragmentLength = coder.decodeLengthDeterminant(source, fragmentLength);
                    moreFragments = coder.moreFragments();
                }
            }
        }
        return new Personnel(name, title, number, dateOfHire, spouse, children);
    }

    // ---- A.3: extension markers everywhere, an extension addition in a SET ---------------------

    /** NameString (SIZE (1..64, ...)): the extension bit, then the root or the unbounded form. */
    static int encodeNameString(PerCoder coder, OutputBitStream sink, String value) throws Exception {
        int len0 = value.length();
        boolean extroot0 = len0 >= 1 && len0 <= 64;
        sink.writeBit(!extroot0);
        if (extroot0) return 1 + PerKMCString.encode(coder, value, 1, 64, NAME_STRING, sink);
        return 1 + PerKMCString.encode(coder, value, NAME_STRING, sink);
    }

    static String decodeNameString(PerCoder coder, InputBitStream source) throws Exception {
        boolean extroot0 = !source.readBit();
        return extroot0 ? PerKMCString.decode(coder, source, 1, 64, NAME_STRING) : PerKMCString.decode(coder, source, -1, NAME_STRING);
    }

    /** Date (SIZE (8, ..., 9..20)). */
    static int encodeDate3(PerCoder coder, OutputBitStream sink, String value) throws Exception {
        boolean extroot0 = value.length() == 8;
        sink.writeBit(!extroot0);
        if (extroot0) return 1 + PerKMCString.encode(coder, value, 8, 8, DATE, sink);
        return 1 + PerKMCString.encode(coder, value, DATE, sink);
    }

    static String decodeDate3(PerCoder coder, InputBitStream source) throws Exception {
        boolean extroot0 = !source.readBit();
        return extroot0 ? PerKMCString.decode(coder, source, 8, 8, DATE) : PerKMCString.decode(coder, source, -1, DATE);
    }

    static int encodeName3(PerCoder coder, OutputBitStream sink, Name data) throws Exception {
        int nbits = 0;
        sink.writeBit(false); ++nbits; // no extension additions
        nbits += encodeNameString(coder, sink, data.given());
        nbits += PerKMCString.encode(coder, data.initial(), 1, 1, NAME_STRING, sink);
        nbits += encodeNameString(coder, sink, data.family());
        return nbits;
    }

    /** Skips the extension additions of a value that has none of its own. */
    static void skipAdditions(PerCoder coder, InputBitStream source) throws Exception {
        int len0 = coder.decodeNormallySmallLength(source);
        if (coder.moreFragments()) throw new DecoderException("16384 or more extension additions");
        int present = 0;
        for (int i = 0; i < len0; ++i)
            if (source.readBit()) ++present;
        InputBitStream bitstream0 = source;
        source = coder.createNestedStream(bitstream0);
        try {
            for (int i = 0; i < present; ++i)
                coder.completeWrappedEncoding(source);
        } finally {
            source.close();
        }
    }

    static Name decodeName3(PerCoder coder, InputBitStream source) throws Exception {
        boolean _has_extensions0 = source.readBit();
        String given = decodeNameString(coder, source);
        String initial = PerKMCString.decode(coder, source, 1, 1, NAME_STRING);
        String family = decodeNameString(coder, source);
        if (_has_extensions0) skipAdditions(coder, source);
        return new Name(given, initial, family);
    }

    static int encodeChild3(PerCoder coder, OutputBitStream sink, Child3 data) throws Exception {
        int nbits = 0;
        boolean has_extensions0 = data.sex() != null;
        sink.writeBit(has_extensions0); ++nbits;
        nbits += encodeName3(coder, sink, data.name());
        nbits += encodeDate3(coder, sink, data.dateOfBirth());
        if (has_extensions0) {
            nbits += coder.encodeNormallySmallLength(1, sink);
            sink.writeBit(true); ++nbits;
            OutputBitStream bitstream0 = sink;
            sink = coder.createNestedStream(bitstream0);
            try {
                nbits += coder.encodeConstrainedWholeNumber(data.sex(), 0, 2, sink);
                nbits += coder.completeWrappedEncoding(sink);
            } finally {
                sink.close();
            }
            sink = bitstream0;
        }
        return nbits;
    }

    static Child3 decodeChild3(PerCoder coder, InputBitStream source) throws Exception {
        boolean _has_extensions0 = source.readBit();
        Name name = decodeName3(coder, source);
        String date = decodeDate3(coder, source);
        Integer sex = null;
        if (_has_extensions0) {
            int len0 = coder.decodeNormallySmallLength(source);
            if (coder.moreFragments()) throw new DecoderException("16384 or more extension additions");
            boolean has_sex0 = source.readBit();
            int unknown = 0;
            for (int i = 1; i < len0; ++i)
                if (source.readBit()) ++unknown;
            InputBitStream bitstream0 = source;
            source = coder.createNestedStream(bitstream0);
            try {
                if (has_sex0) {
                    int idx0 = (int) coder.decodeConstrainedWholeNumber(source, 0, 2);
                    if (idx0 < 0 || idx0 > 2) throw new DecoderException("index = " + idx0);
                    sex = idx0;
                    coder.completeWrappedEncoding(source);
                }
                for (int i = 0; i < unknown; ++i)
                    coder.completeWrappedEncoding(source);
            } finally {
                source.close();
            }
        }
        return new Child3(name, date, sex);
    }

    static int encodePersonnel3(PerCoder coder, OutputBitStream sink, Personnel3 data) throws Exception {
        int nbits = 0;
        sink.writeBit(false); ++nbits; // no extension additions
        sink.writeBit(data.children() != null); ++nbits;
        nbits += encodeName3(coder, sink, data.name());
        long temp0 = data.number();
        boolean extroot0 = temp0 >= 0 && temp0 <= 9999;
        sink.writeBit(!extroot0); ++nbits;
        if (extroot0)
            nbits += coder.encodeConstrainedWholeNumber(temp0, 0, 9999, sink);
        else
            nbits += coder.encodeUnconstrainedWholeNumber(temp0, sink);
        nbits += PerKMCString.encode(coder, data.title(), VisibleStringPAInfo.paInfo, sink);
        nbits += encodeDate3(coder, sink, data.dateOfHire());
        nbits += encodeName3(coder, sink, data.spouse());
        if (data.children() != null) {
            int total_len = data.children().size();
            boolean extroot1 = total_len == 2;
            sink.writeBit(!extroot1); ++nbits;
            if (extroot1)
                nbits += coder.encodeLengthDeterminant(total_len, 2, 2, sink);
            else
                nbits += coder.encodeLengthDeterminant(total_len, sink);
            for (Child3 item : data.children())
                nbits += encodeChild3(coder, sink, item);
        }
        return nbits;
    }

    static Personnel3 decodePersonnel3(PerCoder coder, InputBitStream source) throws Exception {
        boolean _has_extensions0 = source.readBit();
        boolean has_children0 = source.readBit();
        Name name = decodeName3(coder, source);
        boolean extroot0 = !source.readBit();
        long number = extroot0 ? coder.decodeConstrainedWholeNumber(source, 0, 9999) : coder.decodeUnconstrainedWholeNumber(source);
        if (extroot0 && number > 9999) throw new DecoderException("number " + number + " beyond 0..9999");
        String title = PerKMCString.decode(coder, source, -1, VisibleStringPAInfo.paInfo);
        String dateOfHire = decodeDate3(coder, source);
        Name spouse = decodeName3(coder, source);
        List<Child3> children = null;
        if (has_children0) {
            boolean extroot1 = !source.readBit();
            int count = extroot1 ? coder.decodeLengthDeterminant(source, 2, 2) : coder.decodeLengthDeterminant(source, -1);
            if (coder.moreFragments()) throw new DecoderException("a list of 16K or more children");
            children = new ArrayList<>();
            for (int i = 0; i < count; ++i)
                children.add(decodeChild3(coder, source));
        }
        if (_has_extensions0) skipAdditions(coder, source);
        return new Personnel3(name, title, number, dateOfHire, spouse, children);
    }

    // ---- A.4: extension additions -------------------------------------------------------------

    static int encodeAx(PerCoder coder, OutputBitStream sink, Ax data) throws Exception {
        int nbits = 0;
        boolean has_extensions0 = data.g() != null;
        sink.writeBit(has_extensions0); ++nbits;
        sink.writeBit(false); sink.writeBit(false); nbits += 2; // i and j absent
        nbits += coder.encodeConstrainedWholeNumber(data.a(), 250, 253, sink);
        sink.writeBit(data.b()); ++nbits;
        // c: the extension alternative e (the first extension alternative)
        sink.writeBit(true); ++nbits;
        nbits += coder.encodeNormallySmallNumber(0, sink);
        OutputBitStream bitstream0 = sink;
        sink = coder.createNestedStream(bitstream0);
        try {
            sink.writeBit(data.e()); ++nbits;
            nbits += coder.completeWrappedEncoding(sink);
        } finally {
            sink.close();
        }
        sink = bitstream0;
        if (has_extensions0) {
            nbits += coder.encodeNormallySmallLength(1, sink);
            boolean _has_extgroup0_0 = data.g() != null;
            sink.writeBit(_has_extgroup0_0); ++nbits;
            OutputBitStream bitstream1 = sink;
            sink = coder.createNestedStream(bitstream1);
            try {
                if (_has_extgroup0_0) {
                    sink.writeBit(data.h() != null); ++nbits;
                    nbits += PerKMCString.encode(coder, data.g(), 3, 3, NumericStringPAInfo.paInfo, sink);
                    if (data.h() != null) {
                        sink.writeBit(data.h()); ++nbits;
                    }
                    nbits += coder.completeWrappedEncoding(sink);
                }
            } finally {
                sink.close();
            }
            sink = bitstream1;
        }
        return nbits;
    }

    static Ax decodeAx(PerCoder coder, InputBitStream source) throws Exception {
        boolean _has_extensions0 = source.readBit();
        boolean has_i0 = source.readBit();
        boolean has_j0 = source.readBit();
        if (has_i0 || has_j0) throw new DecoderException("i and j are not in this test's value");
        long a = coder.decodeConstrainedWholeNumber(source, 250, 253);
        boolean b = source.readBit();
        Boolean e = null;
        if (!source.readBit()) throw new DecoderException("d is not in this test's value");
        int idx0 = (int) coder.decodeNormallySmallNumber(source) + 1;
        InputBitStream bitstream0 = source;
        source = coder.createNestedStream(bitstream0);
        try {
            if (idx0 == 1) e = source.readBit();
            coder.completeWrappedEncoding(source);
        } finally {
            source.close();
        }
        source = bitstream0;
        String g = null;
        Boolean h = null;
        if (_has_extensions0) {
            int len0 = coder.decodeNormallySmallLength(source);
            if (coder.moreFragments()) throw new DecoderException("16384 or more extension additions");
            boolean _has_extgroup0_0 = source.readBit();
            for (int i = 1; i < len0; ++i)
                source.readBit(); // unknown additions
            InputBitStream bitstream1 = source;
            source = coder.createNestedStream(bitstream1);
            try {
                if (_has_extgroup0_0) {
                    boolean has_h0 = source.readBit();
                    g = PerKMCString.decode(coder, source, 3, 3, NumericStringPAInfo.paInfo);
                    if (has_h0) h = source.readBit();
                    coder.completeWrappedEncoding(source);
                }
                for (int i = 1; i < len0; ++i)
                    coder.completeWrappedEncoding(source);
            } finally {
                source.close();
            }
            source = bitstream1;
        }
        return new Ax((int) a, b, e, g, h);
    }

    // ---- helpers -------------------------------------------------------------------------------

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
