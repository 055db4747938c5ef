// The OER helpers that generated encoder and decoder methods call (X.696): integers of a
// fixed number of octets and of a length-prefixed one, length determinants, identifiers of
// CHOICE alternatives, BOOLEAN, ENUMERATED, octet and character strings, open types. OER
// encodings are whole octets, so every writer puts octets into the bit stream and returns
// the number of bits it wrote, which the generated encoders add up. One coder serves basic
// and canonical OER; setCanonical chooses.
package com.vyr.coders.oer;

import com.vyr.asn1.AbstractData;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import java.io.ByteArrayOutputStream;
import java.math.BigInteger;
import java.nio.ByteBuffer;
import java.nio.CharBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;

public class OerCoder extends com.vyr.coders.Coder {
    /** The rule constant: toString() hands back this very object, the relay identity of OER. */
    public static final String OER_CODER = "OER";

    /** What a relayed unknown extension of a presence bitmap holds when only its presence is known. */
    public static final byte[] unknownExtensionPlaceholder = new byte[0];

    private boolean mCanonical;
    private boolean mRelaxed;
    private int mUnreadTag = -1;   // a tag put back by unreadTag, read again by decodeTag
    private boolean mCapturing;
    private int mCapturedTag = -1;
    private int mOpenNesting;      // open types being decoded automatically, one inside another

    /** The deepest nesting of open types that automatic decoding follows. */
    public static final int MAX_OPEN_TYPE_NESTING = 256;

    /** Enters the contained value of an open type; refused beyond MAX_OPEN_TYPE_NESTING levels. */
    void enterOpenType() throws com.vyr.coders.DecoderException {
        if (mOpenNesting >= MAX_OPEN_TYPE_NESTING)
            throw new com.vyr.coders.DecoderException("open types nest deeper than " + MAX_OPEN_TYPE_NESTING + " levels");
        ++mOpenNesting;
    }

    void leaveOpenType() {
        --mOpenNesting;
    }

    public OerCoder() {
    }

    /** A coder with the settings of another (the coder of contained values). */
    public OerCoder(OerCoder settings) {
        if (settings != null) {
            mCanonical = settings.mCanonical;
            mRelaxed = settings.mRelaxed;
            copyOptions(settings);
        }
    }

    @Override
    public String toString() {
        return OER_CODER;
    }

    /** Canonical OER (X.696 clause 11 and the canonical choices of each type) or basic OER. */
    public void setCanonical(boolean canonical) {
        mCanonical = canonical;
    }

    public boolean isCanonical() {
        return mCanonical;
    }

    /** Relaxed decoding accepts a few forms that the standard forbids but that do not mislead. */
    public void enableRelaxedDecoding() {
        mRelaxed = true;
    }

    public void disableRelaxedDecoding() {
        mRelaxed = false;
    }

    public boolean relaxedDecodingEnabled() {
        return mRelaxed;
    }

    /** An output for an encoding that is wrapped afterwards (a contained value, an open type). */
    public OutputBitStream createAsideOutput() {
        return new OutputBitStream();
    }

    /** An input over octets that a container holds. */
    public InputBitStream createAsideInput(byte[] octets) {
        return new InputBitStream(octets);
    }

    /** An input over the first `bits` bits of octets that a BIT STRING container holds. */
    public InputBitStream createAsideInput(byte[] octets, int bits) {
        return new InputBitStream(octets, bits);
    }

    /** Ends the encoding of an outermost value: OER values end on an octet boundary. */
    public void completeOuterLevelEncoding(OutputBitStream sink) {
        sink.align();
    }

    /** Ends the decoding of an outermost value: the rest of its last octet is padding. */
    public void completeOuterLevelEncoding(InputBitStream source) {
        source.align();
    }

    /** The stream that extension additions are written into, each as an open type on the parent. */
    public OutputBitStream createNestedStream(OutputBitStream parent) {
        return new NestedOutput(parent);
    }

    /** The stream that extension additions are read from, each from an open type of the parent. */
    public InputBitStream createNestedStream(InputBitStream parent) {
        return new NestedInput(parent, this);
    }

    /**
     * Ends one extension addition written into a nested stream: writes its length determinant
     * and octets to the parent; returns the bits of the length determinant (the addition's own
     * bits were counted as it was written).
     */
    public int completeWrappedEncoding(OutputBitStream sink) throws EncoderException {
        if (!(sink instanceof NestedOutput)) throw new EncoderException("the stream is not a nested stream of extension additions");
        return ((NestedOutput) sink).complete(this);
    }

    /** Ends one extension addition read from a nested stream. */
    public void completeWrappedEncoding(InputBitStream source) throws DecoderException {
        if (!(source instanceof NestedInput)) throw new DecoderException("the stream is not a nested stream of extension additions");
        ((NestedInput) source).complete();
    }

    // ---- octets --------------------------------------------------------------------------

    static int octets(OutputBitStream sink, byte[] octets) {
        for (byte b : octets)
            sink.writeBits(b & 0xFF, 8);
        return octets.length * 8;
    }

    static int octet(InputBitStream source) throws DecoderException {
        return (int) source.readBits(8);
    }

    // Reads count octets without trusting count for the size of the buffer: a length past the
    // end of the input fails at the end of the input, not in an allocation.
    static byte[] readOctets(InputBitStream source, long count) throws DecoderException {
        if (count < 0 || count > Integer.MAX_VALUE - 8) throw new DecoderException("cannot read " + count + " octets");
        ByteArrayOutputStream out = new ByteArrayOutputStream((int) Math.min(count, 65536));
        for (long i = 0; i < count; ++i)
            out.write(octet(source));
        return out.toByteArray();
    }

    // ---- integers (X.696 clause 10) -------------------------------------------------------

    /** The n octets (1, 2, 4 or 8) of the value, most significant first; returns 8n. */
    public int writeInt(OutputBitStream sink, int n, long value) {
        if (n < 1 || n > 8) throw new IllegalArgumentException("an OER integer has 1 to 8 octets, not " + n);
        for (int i = n - 1; i >= 0; --i)
            sink.writeBits((value >>> (8 * i)) & 0xFF, 8);
        return 8 * n;
    }

    /** An integer of n octets read as unsigned (n 8: the 64 bits of a long). */
    public long decodeNonNegativeBinaryInteger(InputBitStream source, int n, boolean relaxed) throws DecoderException {
        checkWidth(n);
        long value = 0;
        for (int i = 0; i < n; ++i)
            value = (value << 8) | octet(source);
        return value;
    }

    /** An integer of n octets read as two's complement. */
    public long decode2sComplementBinaryInteger(InputBitStream source, int n, boolean relaxed) throws DecoderException {
        checkWidth(n);
        long value = (byte) octet(source); // sign-extended
        for (int i = 1; i < n; ++i)
            value = (value << 8) | octet(source);
        return value;
    }

    private static void checkWidth(int n) {
        if (n < 1 || n > 8) throw new IllegalArgumentException("an OER integer has 1 to 8 octets, not " + n);
    }

    /** A signed integer of no fixed size: a length determinant and the fewest two's complement octets. */
    public int encodeUnrestrictedSignedInteger(long value, OutputBitStream sink) {
        return encodeUnconstrainedHugeWholeNumber(BigInteger.valueOf(value), false, sink);
    }

    /** An unsigned integer of no fixed size: a length determinant and the fewest unsigned octets. */
    public int encodeUnrestrictedUnsignedInteger(long value, OutputBitStream sink) throws EncoderException {
        if (value < 0) throw new EncoderException("the unsigned integer " + value + " is negative");
        return encodeUnconstrainedHugeWholeNumber(BigInteger.valueOf(value), true, sink);
    }

    public long decodeUnrestrictedSignedInteger(InputBitStream source) throws DecoderException {
        BigInteger value = decodeUnconstrainedHugeWholeNumber(source, false);
        if (value.bitLength() > 63) throw new DecoderException("the integer " + value + " does not fit 64 bits");
        return value.longValue();
    }

    public long decodeUnrestrictedUnsignedInteger(InputBitStream source) throws DecoderException {
        BigInteger value = decodeUnconstrainedHugeWholeNumber(source, true);
        if (value.bitLength() > 63) throw new DecoderException("the integer " + value + " does not fit 63 bits");
        return value.longValue();
    }

    /** An integer of any size and no fixed width; unsigned leaves out the sign octet. */
    public int encodeUnconstrainedHugeWholeNumber(BigInteger value, boolean unsigned, OutputBitStream sink) {
        byte[] octets = value.toByteArray(); // the fewest two's complement octets
        if (unsigned && octets.length > 1 && octets[0] == 0) octets = java.util.Arrays.copyOfRange(octets, 1, octets.length);
        return encodeLength(octets.length, sink) + octets(sink, octets);
    }

    public BigInteger decodeUnconstrainedHugeWholeNumber(InputBitStream source, boolean unsigned) throws DecoderException {
        int length = decodeLength(source);
        if (length == 0) throw new DecoderException("an integer needs at least one octet");
        byte[] octets = readOctets(source, length);
        BigInteger value = unsigned ? new BigInteger(1, octets) : new BigInteger(octets);
        if (mCanonical && length > 1) {
            boolean needless = unsigned ? octets[0] == 0 : (octets[0] == 0 && octets[1] >= 0) || (octets[0] == -1 && octets[1] < 0);
            if (needless) throw new DecoderException("canonical OER: the integer " + value + " has a needless leading octet");
        }
        return value;
    }

    /** A BigInteger in n octets, unsigned. */
    public int encodeNonNegativeBinaryInteger(BigInteger value, int n, OutputBitStream sink) throws EncoderException {
        if (value.signum() < 0 || value.bitLength() > 8 * n)
            throw new EncoderException("the integer " + value + " does not fit " + n + " unsigned octets");
        return fixed(value, n, sink);
    }

    /** A BigInteger in n octets, two's complement. */
    public int encode2sComplementBinaryInteger(BigInteger value, int n, OutputBitStream sink) throws EncoderException {
        if (value.bitLength() > 8 * n - 1) throw new EncoderException("the integer " + value + " does not fit " + n + " octets");
        return fixed(value, n, sink);
    }

    private static int fixed(BigInteger value, int n, OutputBitStream sink) {
        checkWidth(n);
        for (int i = n - 1; i >= 0; --i)
            sink.writeBits(value.shiftRight(8 * i).intValue() & 0xFF, 8);
        return 8 * n;
    }

    public BigInteger decodeNonNegativeHugeBinaryInteger(InputBitStream source, int n) throws DecoderException {
        checkWidth(n);
        return new BigInteger(1, readOctets(source, n));
    }

    public BigInteger decode2sComplementHugeBinaryInteger(InputBitStream source, int n) throws DecoderException {
        checkWidth(n);
        return new BigInteger(readOctets(source, n));
    }

    // ---- length determinants (X.696 8.6) --------------------------------------------------

    /**
     * The most elements a list decodes beyond the octets left in its input. Only elements that
     * take no octets at all (NULL, an empty SEQUENCE) can be more than those octets, and a few
     * octets of quantity would otherwise make the decoder build lists until memory runs out.
     */
    public static final int MAX_QUANTITY_BEYOND_INPUT = 65536;

    /**
     * The quantity of a SEQUENCE OF or SET OF (X.696 20.6: a length-prefixed unsigned integer),
     * refused when a Java list cannot hold that many elements, and when it exceeds both the
     * octets left in the input (each element of at least one octet needs one) and
     * MAX_QUANTITY_BEYOND_INPUT.
     */
    public int decodeQuantity(InputBitStream source) throws DecoderException {
        long quantity = decodeUnrestrictedUnsignedInteger(source);
        if (quantity < 0 || quantity > Integer.MAX_VALUE)
            throw new DecoderException("the quantity " + Long.toUnsignedString(quantity) + " exceeds the elements a list holds");
        long octetsLeft = source.bitsLeft() / 8;
        if (quantity > octetsLeft && quantity > MAX_QUANTITY_BEYOND_INPUT)
            throw new DecoderException("the quantity " + quantity + " exceeds the " + octetsLeft + " octets left in the input and "
                                       + MAX_QUANTITY_BEYOND_INPUT + " elements of no octets");
        return (int) quantity;
    }

    /** The short form below 128, else 0x80 plus the number of length octets and the fewest octets. */
    public int encodeLength(int length, OutputBitStream sink) {
        if (length < 0) throw new IllegalArgumentException("a length cannot be negative: " + length);
        if (length < 0x80) {
            sink.writeBits(length, 8);
            return 8;
        }
        int count = (32 - Integer.numberOfLeadingZeros(length) + 7) / 8;
        sink.writeBits(0x80 | count, 8);
        for (int i = count - 1; i >= 0; --i)
            sink.writeBits((length >>> (8 * i)) & 0xFF, 8);
        return 8 * (count + 1);
    }

    public int decodeLength(InputBitStream source) throws DecoderException {
        int first = octet(source);
        if (first < 0x80) return first;
        int count = first & 0x7F;
        if (count == 0) throw new DecoderException("a length determinant of the long form has no length octets");
        long length = 0;
        for (int i = 0; i < count; ++i) {
            length = (length << 8) | octet(source);
            if (length > Integer.MAX_VALUE) throw new DecoderException("the length determinant is too large");
        }
        if (mCanonical && (length < 0x80 || (count > 1 && (length >>> (8 * (count - 1))) == 0)))
            throw new DecoderException("canonical OER: the length " + length + " is not in its shortest form");
        return (int) length;
    }

    // ---- identifiers of CHOICE alternatives (X.696 8.7) -----------------------------------

    /**
     * The tag word (class in bits 14-15: 0 universal, 1 application, 2 context-specific, 3
     * private; the number in bits 0-13): bits 8-7 of the first octet hold the class, bits 6-1
     * the number below 63, else 0x3F and the number in base 128 with bit 8 set on all but the
     * last octet.
     */
    public int encodeTag(int tag, OutputBitStream sink) {
        if (mCapturing) {
            mCapturedTag = tag & 0xFFFF;
            mCapturing = false;
        }
        int tagClass = (tag >> 14) & 3;
        int number = tag & 0x3FFF;
        if (number < 63) {
            sink.writeBits((tagClass << 6) | number, 8);
            return 8;
        }
        sink.writeBits((tagClass << 6) | 0x3F, 8);
        int bits = 8;
        int septets = number >= 128 ? 2 : 1;
        for (int i = septets - 1; i >= 0; --i) {
            sink.writeBits(((number >> (7 * i)) & 0x7F) | (i > 0 ? 0x80 : 0), 8);
            bits += 8;
        }
        return bits;
    }

    public int encodeTag(short tag, OutputBitStream sink) {
        return encodeTag(tag & 0xFFFF, sink);
    }

    /**
     * Reads a tag word (see encodeTag), or the one put back by unreadTag. The word is a short,
     * as the case labels of generated decoders are ((short)0x8000 for [0]).
     */
    public short decodeTag(InputBitStream source) throws DecoderException {
        int tag;
        if (mUnreadTag >= 0) {
            tag = mUnreadTag;
            mUnreadTag = -1;
        } else {
            int first = octet(source);
            int number = first & 0x3F;
            if (number == 0x3F) {
                number = 0;
                int next;
                int count = 0;
                do {
                    next = octet(source);
                    if (count == 0 && next == 0x80) throw new DecoderException("a tag number starts with a zero septet");
                    if (++count > 2) throw new DecoderException("a tag number exceeds 14 bits");
                    number = (number << 7) | (next & 0x7F);
                } while ((next & 0x80) != 0);
                if (number < 63) throw new DecoderException("the tag number " + number + " has a needless subsequent octet");
                if (number > 0x3FFF) throw new DecoderException("a tag number exceeds 14 bits");
            }
            tag = ((first >> 6) << 14) | number;
        }
        if (mCapturing) {
            mCapturedTag = tag;
            mCapturing = false;
        }
        return (short) tag;
    }

    /** Puts a tag back: the next decodeTag hands it back without reading. */
    public void unreadTag(int tag) {
        mUnreadTag = tag & 0xFFFF;
    }

    /**
     * Keeps the next tag that decodeTag reads or encodeTag writes, for endCaptureTag (the
     * encoder of an untagged CHOICE extension alternative learns the tag of its value).
     */
    public void beginCaptureTag() {
        mCapturing = true;
        mCapturedTag = -1;
    }

    /** The tag kept since beginCaptureTag (-1 when none was read). */
    public int endCaptureTag() {
        mCapturing = false;
        return mCapturedTag;
    }

    // ---- BOOLEAN and ENUMERATED (X.696 clauses 9 and 11) -----------------------------------

    public int encodeBoolean(boolean value, OutputBitStream sink) {
        sink.writeBits(value ? 0xFF : 0, 8);
        return 8;
    }

    /** FALSE is 0 and TRUE 0xFF; basic OER reads any other octet as TRUE, canonical OER refuses it. */
    public boolean decodeBoolean(InputBitStream source) throws DecoderException {
        int octet = octet(source);
        if (mCanonical && octet != 0 && octet != 0xFF)
            throw new DecoderException(String.format("canonical OER: 0x%02X is not a BOOLEAN", octet));
        return octet != 0;
    }

    /** 0..127 in one octet; any other number as 0x80 plus its octet count and its two's complement octets. */
    public int encodeEnumerated(long value, OutputBitStream sink) {
        if (value >= 0 && value < 128) {
            sink.writeBits(value, 8);
            return 8;
        }
        byte[] octets = BigInteger.valueOf(value).toByteArray();
        sink.writeBits(0x80 | octets.length, 8);
        return 8 + octets(sink, octets);
    }

    public long decodeEnumerated(InputBitStream source) throws DecoderException {
        int first = octet(source);
        if (first < 0x80) return first;
        int count = first & 0x7F;
        if (count == 0 || count > 8) throw new DecoderException("an enumerated value of " + count + " octets");
        long value = (byte) octet(source);
        for (int i = 1; i < count; ++i)
            value = (value << 8) | octet(source);
        if (mCanonical && value >= 0 && value < 128)
            throw new DecoderException("canonical OER: the enumerated value " + value + " belongs in one octet");
        return value;
    }

    // ---- octet and character strings (X.696 clauses 14, 15 and 17) -------------------------

    /** The octets, after a length determinant unless the type fixes their number (size -1: not fixed). */
    public int encodeOctets(byte[] value, long size, OutputBitStream sink) throws EncoderException {
        if (size >= 0 && value.length != size)
            throw new EncoderException("the value has " + value.length + " octets, the type fixes " + size);
        int bits = size >= 0 ? 0 : encodeLength(value.length, sink);
        return bits + octets(sink, value);
    }

    public byte[] decodeOctets(InputBitStream source, long size) throws DecoderException {
        return readOctets(source, size >= 0 ? size : decodeLength(source));
    }

    /** A string of one octet per character. */
    public int encodeChars(String value, long size, OutputBitStream sink) throws EncoderException {
        byte[] octets = new byte[value.length()];
        for (int i = 0; i < octets.length; ++i) {
            char c = value.charAt(i);
            if (c > 0xFF) throw new EncoderException(String.format("the character U+%04X does not fit one octet", (int) c));
            octets[i] = (byte) c;
        }
        return encodeOctets(octets, size, sink);
    }

    public String decodeChars(InputBitStream source, long size) throws DecoderException {
        return new String(decodeOctets(source, size), StandardCharsets.ISO_8859_1);
    }

    /** BMPString: two octets per character; a fixed size counts characters. */
    public int encodeChars2(String value, long size, OutputBitStream sink) throws EncoderException {
        byte[] octets = new byte[value.length() * 2];
        for (int i = 0; i < value.length(); ++i) {
            char c = value.charAt(i);
            if (Character.isSurrogate(c)) throw new EncoderException("a BMPString cannot hold characters beyond U+FFFF");
            octets[2 * i] = (byte) (c >> 8);
            octets[2 * i + 1] = (byte) c;
        }
        return encodeOctets(octets, size >= 0 ? size * 2 : -1, sink);
    }

    public String decodeChars2(InputBitStream source, long size) throws DecoderException {
        byte[] octets = decodeOctets(source, size >= 0 ? size * 2 : -1);
        if (octets.length % 2 != 0) throw new DecoderException("a BMPString has an even number of octets, not " + octets.length);
        char[] chars = new char[octets.length / 2];
        for (int i = 0; i < chars.length; ++i) {
            chars[i] = (char) (((octets[2 * i] & 0xFF) << 8) | (octets[2 * i + 1] & 0xFF));
            if (Character.isSurrogate(chars[i]))
                throw new DecoderException(String.format("a BMPString cannot hold U+%04X", (int) chars[i]));
        }
        return new String(chars);
    }

    /** UniversalString: four octets per character; a fixed size counts characters. */
    public int encodeChars4(int[] value, long size, OutputBitStream sink) throws EncoderException {
        ByteBuffer octets = ByteBuffer.allocate(value.length * 4);
        for (int c : value)
            octets.putInt(c);
        return encodeOctets(octets.array(), size >= 0 ? size * 4 : -1, sink);
    }

    public int encodeChars4(String value, long size, OutputBitStream sink) throws EncoderException {
        return encodeChars4(value.codePoints().toArray(), size, sink);
    }

    public int[] decodeChars4(InputBitStream source, long size) throws DecoderException {
        byte[] octets = decodeOctets(source, size >= 0 ? size * 4 : -1);
        if (octets.length % 4 != 0)
            throw new DecoderException("a UniversalString has a multiple of 4 octets, not " + octets.length);
        int[] points = new int[octets.length / 4];
        for (int i = 0; i < points.length; ++i) {
            int c = ByteBuffer.wrap(octets, 4 * i, 4).getInt();
            if (!Character.isValidCodePoint(c) || (c >= 0xD800 && c <= 0xDFFF))
                throw new DecoderException(String.format("0x%08X is not a character", c));
            points[i] = c;
        }
        return points;
    }

    /** UniversalString held as a Java string: the characters of decodeChars4. */
    public String decodeChars4Text(InputBitStream source, long size) throws DecoderException {
        int[] points = decodeChars4(source, size);
        return new String(points, 0, points.length);
    }

    /** UTF8String held in 16-bit characters: a length determinant and the UTF-8 octets. */
    public int encodeUTF8Chars2(String value, OutputBitStream sink) throws EncoderException {
        try {
            ByteBuffer bytes = StandardCharsets.UTF_8.newEncoder().onMalformedInput(CodingErrorAction.REPORT)
                    .onUnmappableCharacter(CodingErrorAction.REPORT).encode(CharBuffer.wrap(value));
            byte[] octets = new byte[bytes.remaining()];
            bytes.get(octets);
            return encodeOctets(octets, -1, sink);
        } catch (CharacterCodingException e) {
            throw new EncoderException("the text has a lone surrogate and no UTF-8 form", e);
        }
    }

    /** UTF8String held as code points. */
    public int encodeUTF8Chars4(int[] value, OutputBitStream sink) throws EncoderException {
        for (int c : value)
            if (!Character.isValidCodePoint(c) || (c >= 0xD800 && c <= 0xDFFF))
                throw new EncoderException(String.format("0x%08X is not a character", c));
        return encodeUTF8Chars2(new String(value, 0, value.length), sink);
    }

    public String decodeUTF8Chars2(InputBitStream source) throws DecoderException {
        String text = utf8(decodeOctets(source, -1));
        if (text.codePointCount(0, text.length()) != text.length())
            throw new DecoderException("the UTF8String has characters beyond U+FFFF");
        return text;
    }

    public int[] decodeUTF8Chars4(InputBitStream source) throws DecoderException {
        return utf8(decodeOctets(source, -1)).codePoints().toArray();
    }

    /** UTF8String of any characters held as a Java string. */
    public String decodeUTF8Chars4Text(InputBitStream source) throws DecoderException {
        return utf8(decodeOctets(source, -1));
    }

    private static String utf8(byte[] octets) throws DecoderException {
        try {
            return StandardCharsets.UTF_8.newDecoder().onMalformedInput(CodingErrorAction.REPORT)
                    .onUnmappableCharacter(CodingErrorAction.REPORT).decode(ByteBuffer.wrap(octets)).toString();
        } catch (CharacterCodingException e) {
            throw new DecoderException("the octets are not UTF-8", e);
        }
    }

    // ---- open types (X.696 clause 30) -------------------------------------------------------

    /** Skips an open type or an unknown extension: a length determinant and that many octets. */
    public void skip(InputBitStream source) throws DecoderException {
        int length = decodeLength(source);
        for (int i = 0; i < length; ++i)
            octet(source);
    }
}
