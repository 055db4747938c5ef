// The BER helpers that generated encoder and decoder methods call: the contents of each
// simple kind written backwards into an EncoderOutput and read from a DecoderInput after
// its identifier and length (X.690 clause 8), the options that generated code asks for,
// and the relay identity of the rule. DerCoder derives from it, so the decoders that take
// a BerCoder also take a DerCoder.
package com.vyr.coders.ber;

import com.vyr.util.ExceptionDescriptor;

import com.vyr.asn1.AbstractData;
import com.vyr.asn1.AbstractObjectIdentifier;
import com.vyr.asn1.AbstractString;
import com.vyr.asn1.BOOLEAN;
import com.vyr.asn1.BitString;
import com.vyr.asn1.Enumerated;
import com.vyr.asn1.INTEGER;
import com.vyr.asn1.RelativeObjectIdentifier;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import java.io.ByteArrayOutputStream;
import java.nio.ByteBuffer;
import java.nio.CharBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;

public class BerCoder extends com.vyr.coders.Coder {
    /**
     * The rule constant: toString() hands back this very object, and decoders store it as the
     * relay id of the extensions they keep, so that relay ids compare with == and !=.
     */
    public static final String BER_CODER = "BER";

    /** Constructed rather than primitive identifiers where the tag's form is left to the coder. */
    public boolean useConstructedTag;

    private int mUnused; // the unused bits of the BIT STRING decoded last
    BerDebug.Trace mTrace;
    Appendable mTraceOutput = System.out;
    boolean mSubtraced; // the trace goes to the enclosing coder's (configureSubtracer)

    public BerCoder() {
    }

    /** A coder of the same rule with the options of another (the coder of contained values). */
    public BerCoder(BerCoder settings) {
        if (settings != null) {
            copyOptions(settings);
            useConstructedTag = settings.useConstructedTag;
            mTraceOutput = settings.mTraceOutput;
        }
    }

    /** The rule constant (BER_CODER), the relay identity of this coder. */
    @Override
    public String toString() {
        return BER_CODER;
    }

    // ---- the trace -----------------------------------------------------------------------

    /** Where the trace of "-debug 2" goes (the standard output by default). */
    public void setTraceOutput(Appendable output) {
        mTraceOutput = output;
    }

    /** Starts the trace of one PDU; its lines are written when closeTracer ends it. */
    public void openTracer() {
        if (mTrace == null) mTrace = new BerDebug.Trace();
        ++mTrace.mOpen;
    }

    /** Ends the trace of one PDU and writes its lines. */
    public void closeTracer() {
        if (mTrace == null) return;
        if (--mTrace.mOpen > 0) return;
        BerDebug.Trace trace = mTrace;
        mTrace = null;
        trace.writeTo(mTraceOutput);
    }

    /** An input over octets that a container holds (a contained value, an open type). */
    public DecoderInput createAsideInput(byte[] octets) {
        return new DecoderInputByteBuffer(octets);
    }

    /** A fresh output for an encoding that is wrapped afterwards. */
    public EncoderOutput createAsideOutput() {
        return new EncoderOutput();
    }

    // ---- encoders: each writes contents octets in front of the output and returns their number

    /** INTEGER: the two's complement form in the fewest octets (X.690 8.3). */
    public int encodeInteger(INTEGER value, VYRRevOutputStream sink) {
        return encodeInteger(value.longValue(), sink);
    }

    public int encodeInteger(long value, VYRRevOutputStream sink) {
        int count = 0;
        long rest = value;
        for (;;) {
            sink.writeByte((int) rest & 0xFF);
            ++count;
            long next = rest >> 8;
            // stop once the octets written carry the sign: the rest is all sign bits
            if ((next == 0 && (rest & 0x80) == 0) || (next == -1 && (rest & 0x80) != 0)) return count;
            rest = next;
        }
    }

    /** INTEGER 0..2^64-1 held in the 64 bits of a long. */
    public int encodeUnsignedLong(long value, VYRRevOutputStream sink) {
        if (value >= 0) return encodeInteger(value, sink);
        for (int i = 0; i < 8; ++i)
            sink.writeByte((int) (value >>> (8 * i)) & 0xFF);
        sink.writeByte(0); // the top bit is set: a leading zero keeps the value positive
        return 9;
    }

    /** ENUMERATED: the number as an INTEGER (X.690 8.4). */
    public int encodeEnumerated(Enumerated value, VYRRevOutputStream sink) {
        return encodeInteger(value.longValue(), sink);
    }

    /** ENUMERATED of an extensible type whose value may be an unknown number kept for relaying. */
    public int encodeRelaySafeEnumerated(Enumerated value, VYRRevOutputStream sink) {
        return encodeInteger(value.longValue(), sink);
    }

    /** BOOLEAN: one octet, 0xFF for TRUE (the only form DER and CER allow) and 0 for FALSE. */
    public int encodeBoolean(BOOLEAN value, VYRRevOutputStream sink) {
        return sink.write(value.booleanValue() ? 0xFF : 0);
    }

    /** BIT STRING: the unused-bits octet and every significant bit (X.690 8.6). */
    public int encodeBitString(BitString value, VYRRevOutputStream sink) {
        return encodeBitString(value, sink, value.getSize());
    }

    /**
     * BIT STRING with the first `bits` bits: the bits past the value's size are 0, and the
     * unused bits of the last octet are 0 as DER requires.
     */
    public int encodeBitString(BitString value, VYRRevOutputStream sink, int bits) {
        if (bits < 0) throw new IllegalArgumentException("cannot write " + bits + " bits");
        byte[] octets = value.byteArrayValue();
        int count = (bits + 7) / 8;
        int unused = count * 8 - bits;
        int significant = Math.min(value.getSize(), bits);
        for (int i = count - 1; i >= 0; --i) {
            int octet = i < octets.length ? octets[i] & 0xFF : 0;
            int kept = Math.max(0, Math.min(8, significant - 8 * i)); // bits of this octet that belong to the value
            sink.writeByte(octet & (0xFF00 >> kept) & 0xFF);
        }
        sink.writeByte(unused);
        return count + 1;
    }

    /** As encodeBitString, with the bits in the trace of "-debug 2". */
    public int encodeBitStringWithTracing(BitString value, VYRRevOutputStream sink, int bits) {
        int count = encodeBitString(value, sink, bits);
        BerDebug.traceContents(value, this);
        return count;
    }

    /** A string type of 8-bit characters: one octet each. */
    public int encodeString1(AbstractString value, VYRRevOutputStream sink) throws EncoderException {
        String text = value.stringValue();
        byte[] octets = new byte[text.length()];
        for (int i = 0; i < octets.length; ++i) {
            char c = text.charAt(i);
            if (c > 0xFF)
                throw new EncoderException(String.format("the character U+%04X does not fit one octet", (int) c));
            octets[i] = (byte) c;
        }
        return sink.write(octets);
    }

    /** BMPString: two octets per character, most significant first. */
    public int encodeString2(AbstractString value, VYRRevOutputStream sink) throws EncoderException {
        String text = value.stringValue();
        byte[] octets = new byte[text.length() * 2];
        for (int i = 0; i < text.length(); ++i) {
            char c = text.charAt(i);
            if (Character.isSurrogate(c))
                throw new EncoderException("a BMPString cannot hold characters beyond U+FFFF");
            octets[2 * i] = (byte) (c >> 8);
            octets[2 * i + 1] = (byte) c;
        }
        return sink.write(octets);
    }

    /** UniversalString: four octets per character, most significant first. */
    public int encodeString4(AbstractString value, VYRRevOutputStream sink) throws EncoderException {
        int[] points = codePoints(value.stringValue());
        byte[] octets = new byte[points.length * 4];
        for (int i = 0; i < points.length; ++i) {
            octets[4 * i] = (byte) (points[i] >> 24);
            octets[4 * i + 1] = (byte) (points[i] >> 16);
            octets[4 * i + 2] = (byte) (points[i] >> 8);
            octets[4 * i + 3] = (byte) points[i];
        }
        return sink.write(octets);
    }

    /** UTF8String: the UTF-8 form of the characters. */
    public int encodeUTF8String(AbstractString value, VYRRevOutputStream sink) throws EncoderException {
        try {
            ByteBuffer bytes = StandardCharsets.UTF_8.newEncoder().onMalformedInput(CodingErrorAction.REPORT)
                    .onUnmappableCharacter(CodingErrorAction.REPORT).encode(CharBuffer.wrap(value.stringValue()));
            byte[] octets = new byte[bytes.remaining()];
            bytes.get(octets);
            return sink.write(octets);
        } catch (CharacterCodingException e) {
            throw new EncoderException("the text has a lone surrogate and no UTF-8 form", e);
        }
    }

    /** UTCTime and GeneralizedTime: the characters of the time as held. */
    public int encodeTime_Def(AbstractString value, VYRRevOutputStream sink) throws EncoderException {
        return encodeString1(value, sink);
    }

    /** TIME held as its text. */
    public int encodeISO8601String(AbstractString value, VYRRevOutputStream sink) throws EncoderException {
        return encodeString1(value, sink);
    }

    /** TIME held by one of the time classes. */
    public int encodeISO8601Time(AbstractString value, VYRRevOutputStream sink) throws EncoderException {
        return encodeString1(value, sink);
    }

    /**
     * OBJECT IDENTIFIER (X.690 8.19: the first two arcs joined as 40 * X + Y) and RELATIVE-OID
     * (8.20: every arc on its own), each subidentifier in base 128 with bit 8 set on all its
     * octets but the last.
     */
    public int encodeObjectIdentifier(AbstractObjectIdentifier value, VYRRevOutputStream sink)
            throws EncoderException {
        long[] arcs = value.getArcs();
        boolean relative = value instanceof RelativeObjectIdentifier;
        int first = 0;
        if (!relative) {
            if (arcs.length < 2) throw new EncoderException("an OBJECT IDENTIFIER needs at least two arcs");
            if (arcs[0] > 2 || (arcs[0] < 2 && arcs[1] > 39))
                throw new EncoderException("the arcs " + arcs[0] + "." + arcs[1] + " cannot begin an OBJECT IDENTIFIER");
            if (arcs[1] > Long.MAX_VALUE - 80) throw new EncoderException("the second arc " + arcs[1] + " is too large");
            first = 2;
        }
        int count = 0;
        for (int i = arcs.length - 1; i >= first; --i)
            count += writeSubidentifier(arcs[i], sink);
        if (!relative) count += writeSubidentifier(arcs[0] * 40 + arcs[1], sink);
        return count;
    }

    private static int writeSubidentifier(long arc, VYRRevOutputStream sink) {
        int count = 0;
        long rest = arc;
        do {
            sink.writeByte((int) (rest & 0x7F) | (count == 0 ? 0 : 0x80));
            ++count;
            rest >>>= 7;
        } while (rest != 0);
        return count;
    }

    // ---- decoders: each reads the contents of the value whose identifier and length were read

    /** OCTET STRING: the octets of a primitive encoding or of the segments of a constructed one. */
    public byte[] decodeOctetString(DecoderInput source) throws DecoderException {
        return decodeOctets(source, 0x04, false);
    }

    /** BIT STRING: the octets; getUnused() then tells the unused bits of the last one. */
    public byte[] decodeBitString(DecoderInput source) throws DecoderException {
        mUnused = 0;
        return decodeOctets(source, 0x03, true);
    }

    /** The number of unused bits in the last octet of the BIT STRING decoded last. */
    public int getUnused() {
        return mUnused;
    }

    /** A string type of 8-bit characters. */
    public String decodeChars(DecoderInput source) throws DecoderException {
        return new String(decodeOctets(source, 0x04, false), StandardCharsets.ISO_8859_1);
    }

    /** BMPString: two octets per character. */
    public String decode2ByteChars(DecoderInput source) throws DecoderException {
        byte[] octets = decodeOctets(source, 0x04, false);
        if (octets.length % 2 != 0)
            throw new DecoderException("a BMPString has an even number of octets, not " + octets.length);
        char[] chars = new char[octets.length / 2];
        for (int i = 0; i < chars.length; ++i) {
            chars[i] = (char) (((octets[2 * i] & 0xFF) << 8) | (octets[2 * i + 1] & 0xFF));
            if (Character.isSurrogate(chars[i]))
                throw new DecoderException(String.format("a BMPString cannot hold U+%04X", (int) chars[i]));
        }
        return new String(chars);
    }

    /** UniversalString: four octets per character; the code points. */
    public int[] decode4ByteChars(DecoderInput source) throws DecoderException {
        byte[] octets = decodeOctets(source, 0x04, false);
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

    /** UniversalString held as a Java string (the value classes keep one): the characters of decode4ByteChars. */
    public String decode4ByteCharsText(DecoderInput source) throws DecoderException {
        int[] points = decode4ByteChars(source);
        return new String(points, 0, points.length);
    }

    /** UTF8String held as a Java string of any characters. */
    public String decodeUTF8Text(DecoderInput source) throws DecoderException {
        return utf8(decodeOctets(source, 0x04, false));
    }

    /** UTF8String held in 16-bit characters: the characters must lie in U+0000..U+FFFF. */
    public String decodeUTF8String16(DecoderInput source) throws DecoderException {
        String text = utf8(decodeOctets(source, 0x04, false));
        if (text.codePointCount(0, text.length()) != text.length())
            throw new DecoderException("the UTF8String has characters beyond U+FFFF");
        return text;
    }

    /** UTF8String held as code points. */
    public int[] decodeUTF8String32(DecoderInput source) throws DecoderException {
        return codePoints(utf8(decodeOctets(source, 0x04, false)));
    }

    /** UTCTime and GeneralizedTime: the characters go into the value. */
    public void decodeTime(AbstractString value, DecoderInput source) throws DecoderException {
        setText(value, decodeChars(source));
    }

    /** TIME held as its text. */
    public String decodeISO8601String(DecoderInput source) throws DecoderException {
        return decodeChars(source);
    }

    /** TIME held by one of the time classes: the characters go into the value. */
    public void decodeISO8601Time(AbstractString value, DecoderInput source) throws DecoderException {
        setText(value, decodeChars(source));
    }

    private static void setText(AbstractString value, String text) throws DecoderException {
        try {
            value.setValue(text);
        } catch (IllegalArgumentException e) {
            throw new DecoderException(e.getMessage(), e);
        }
    }

    /**
     * OBJECT IDENTIFIER and RELATIVE-OID: the contents octets, checked (no subidentifier begins
     * with 0x80, none is cut off at the end, none exceeds 63 bits; an OBJECT IDENTIFIER has one).
     */
    public byte[] decodeObjectIdentifier(DecoderInput source) throws DecoderException {
        int length = source.definiteLength();
        byte[] contents = source.readOctets(length);
        if (contents.length == 0) throw new DecoderException("an object identifier needs at least one subidentifier");
        int octets = 0;
        for (byte b : contents) {
            if (octets == 0 && (b & 0xFF) == 0x80)
                throw new DecoderException("a subidentifier starts with the octet 0x80");
            ++octets;
            if ((b & 0x80) == 0) octets = 0;
        }
        if (octets != 0) throw new DecoderException("the contents end inside a subidentifier");
        if (!subidentifiersFit(contents)) throw new DecoderException("a subidentifier exceeds 63 bits");
        return contents;
    }

    private static boolean subidentifiersFit(byte[] contents) {
        long value = 0;
        for (byte b : contents) {
            if (value > (Long.MAX_VALUE >> 7)) return false;
            value = (value << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) value = 0;
        }
        return true;
    }

    /** Skips the contents of the value whose identifier and length were read last. */
    public void skipContents(DecoderInput source) throws DecoderException {
        source.skipContents();
    }

    /** Reads the end-of-contents octets of `count` indefinite lengths. */
    public void consumeEOCs(DecoderInput source, int count) throws DecoderException {
        for (int i = 0; i < count; ++i)
            source.consumeEOC();
    }

    /** The tag of identifier octets as text. */
    public String formatTag(int tag) {
        return tagText(tag);
    }

    // The octets of a string value: primitive, or constructed of segments of the type's
    // universal tag (primitive or constructed in turn), with a definite or indefinite length.
    private byte[] decodeOctets(DecoderInput source, int segmentTag, boolean bits) throws DecoderException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        if ((source.mTagFirstOctet & 0x20) == 0)
            readSegment(source, out, bits);
        else
            readSegments(source, segmentTag, out, bits, 0);
        return out.toByteArray();
    }

    private void readSegment(DecoderInput source, ByteArrayOutputStream out, boolean bits) throws DecoderException {
        int length = source.definiteLength();
        if (!bits) {
            out.write(source.readOctets(length), 0, length);
            return;
        }
        if (mUnused != 0)
            throw new DecoderException(ExceptionDescriptor._bit_str_comp, null, "only the last segment of a BIT STRING may have unused bits");
        if (length == 0) throw new DecoderException("a BIT STRING needs its unused-bits octet");
        int unused = source.readByte();
        if (unused > 7) throw new DecoderException("a BIT STRING cannot have " + unused + " unused bits");
        if (length == 1 && unused != 0)
            throw new DecoderException("an empty BIT STRING cannot have " + unused + " unused bits");
        out.write(source.readOctets(length - 1), 0, length - 1);
        mUnused = unused;
    }

    private void readSegments(DecoderInput source, int segmentTag, ByteArrayOutputStream out, boolean bits, int depth)
            throws DecoderException {
        if (depth >= DecoderInput.MAX_NESTING)
            throw new DecoderException("constructed strings nest more than " + DecoderInput.MAX_NESTING + " levels deep");
        int length = source.mLength;
        int end = length < 0 ? -1 : source.position() + length;
        for (;;) {
            if (end >= 0 && source.position() >= end) {
                if (source.position() > end)
                    throw new DecoderException(ExceptionDescriptor._inconsis_len, null, "a segment runs past the end of its constructed string");
                return;
            }
            int tag = source.decodeTagLength();
            if (tag == 0) {
                if (end >= 0) throw new DecoderException(ExceptionDescriptor._non_std_eoc, null, "an end-of-contents inside a definite length");
                return;
            }
            if (tag == segmentTag)
                readSegment(source, out, bits);
            else if (tag == (segmentTag | 0x20))
                readSegments(source, segmentTag, out, bits, depth + 1);
            else
                throw new DecoderException("a segment of a constructed string has the tag " + tagText(tag));
        }
    }

    private static String utf8(byte[] octets) throws DecoderException {
        try {
            return StandardCharsets.UTF_8.newDecoder().onMalformedInput(CodingErrorAction.REPORT)
                    .onUnmappableCharacter(CodingErrorAction.REPORT).decode(ByteBuffer.wrap(octets)).toString();
        } catch (CharacterCodingException e) {
            throw new DecoderException("the octets are not UTF-8", e);
        }
    }

    private static int[] codePoints(String text) {
        return text.codePoints().toArray();
    }

    /**
     * Identifier octets read as one big-endian number, as text: "[UNIVERSAL 16] constructed",
     * "[APPLICATION 31] primitive", "[200] constructed" (context-specific), "[PRIVATE 3] ...".
     */
    static String tagText(int identifier) {
        if (identifier == 0) return "end-of-contents";
        // The decoders' mark for the end of a definite length: no identifier was read.
        if (identifier == -1) return "none (the contents end)";
        int octets = (identifier & 0xFF000000) != 0 ? 4 : (identifier & 0xFF0000) != 0 ? 3 : (identifier & 0xFF00) != 0 ? 2 : 1;
        int first = (identifier >>> (8 * (octets - 1))) & 0xFF;
        long number = first & 0x1F;
        if (number == 0x1F && octets > 1) {
            number = 0;
            for (int i = octets - 2; i >= 0; --i)
                number = (number << 7) | ((identifier >>> (8 * i)) & 0x7F);
        }
        String[] classes = {"UNIVERSAL ", "APPLICATION ", "", "PRIVATE "};
        return "[" + classes[first >> 6] + number + "] " + ((first & 0x20) != 0 ? "constructed" : "primitive");
    }
}
