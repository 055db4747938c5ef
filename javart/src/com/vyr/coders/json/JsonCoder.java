// The JSON helpers that generated encoder and decoder methods call, in the forms of X.697:
// INTEGER as a number, OCTET STRING as a string of hexadecimal digits, BIT STRING of a fixed
// size as such a string and otherwise as an object with "value" and "length", OBJECT
// IDENTIFIER as its dotted text, character strings as JSON strings. Two options shape
// SEQUENCE and SET encodings: whether a DEFAULT component that is absent is written with its
// implied value, and whether an absent OPTIONAL component is written as null.
package com.vyr.coders.json;

import com.vyr.asn1.AbstractData;
import com.vyr.asn1.AbstractObjectIdentifier;
import com.vyr.asn1.BitString;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import java.math.BigDecimal;
import java.math.BigInteger;

public class JsonCoder extends com.vyr.coders.Coder {
    /** The rule constant: toString() hands back this very object, the relay identity of JSON. */
    public static final String JSON_CODER = "JSON";

    /** The longest number text that an INTEGER is read from. */
    public static final int MAX_NUMBER_LENGTH = 10000;

    private boolean mImpliedValues;
    private boolean mAbsentComponents;

    public JsonCoder() {
    }

    /** A coder with the settings of another (the coder of contained values). */
    public JsonCoder(JsonCoder settings) {
        if (settings != null) {
            mImpliedValues = settings.mImpliedValues;
            mAbsentComponents = settings.mAbsentComponents;
            copyOptions(settings);
        }
    }

    @Override
    public String toString() {
        return JSON_CODER;
    }

    public void enableEncodingOfImpliedValues(boolean on) {
        mImpliedValues = on;
    }

    public boolean isEncodingOfImpliedValuesEnabled() {
        return mImpliedValues;
    }

    public void enableEncodingOfAbsentComponents(boolean on) {
        mAbsentComponents = on;
    }

    public boolean isEncodingOfAbsentComponentsEnabled() {
        return mAbsentComponents;
    }

    // ---- encoders ----

    /** The position of a surrogate that is not half of a pair, or -1. */
    static int loneSurrogate(String text) {
        for (int i = 0; i < text.length(); ++i) {
            char c = text.charAt(i);
            if (Character.isHighSurrogate(c) && i + 1 < text.length() && Character.isLowSurrogate(text.charAt(i + 1))) {
                ++i;
            } else if (Character.isSurrogate(c)) {
                return i;
            }
        }
        return -1;
    }

    public void encodeInteger(long value, JsonWriter sink) {
        sink.write(Long.toString(value));
    }

    /** An integer given as its decimal text (unsigned and huge INTEGER values). */
    public void encodeInteger(String value, JsonWriter sink) throws EncoderException {
        if (value == null || !value.matches("-?(0|[1-9][0-9]*)"))
            throw new EncoderException("'" + value + "' is no INTEGER value");
        sink.write(value);
    }

    public void encodeString(String value, JsonWriter sink) throws EncoderException {
        if (value == null) throw new EncoderException("a character string without a value");
        int lone = loneSurrogate(value);
        if (lone >= 0) throw new EncoderException("a character string with half of a surrogate pair at " + lone);
        sink.writeString(value);
    }

    /** A UniversalString given as code points; those beyond U+FFFF become surrogate pairs. */
    public void encodeUniversalString(int[] value, JsonWriter sink) throws EncoderException {
        if (value == null) throw new EncoderException("a UniversalString without a value");
        StringBuilder text = new StringBuilder(value.length);
        for (int c : value) {
            if (c < 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
                throw new EncoderException("U+" + Integer.toHexString(c).toUpperCase() + " is no character");
            text.appendCodePoint(c);
        }
        sink.writeString(text.toString());
    }

    static String hex(byte[] octets, int count) {
        StringBuilder text = new StringBuilder(count * 2);
        for (int i = 0; i < count; ++i)
            text.append(Character.toUpperCase(Character.forDigit((octets[i] >> 4) & 15, 16)))
                .append(Character.toUpperCase(Character.forDigit(octets[i] & 15, 16)));
        return text.toString();
    }

    public void encodeOctetString(byte[] value, JsonWriter sink) throws EncoderException {
        if (value == null) throw new EncoderException("an OCTET STRING without a value");
        sink.writeString(hex(value, value.length));
    }

    /**
     * The first length bits of the octets. A fixed size (0 or more) writes the hexadecimal
     * string alone, the length being known; -1 writes {"value":...,"length":...}. The bits
     * after the last significant one are written as zeros.
     */
    public void encodeBitString(byte[] bytes, int length, int fixedSize, JsonWriter sink) throws EncoderException {
        if (bytes == null) throw new EncoderException("a BIT STRING without a value");
        if (length < 0 || (length + 7) / 8 > bytes.length)
            throw new EncoderException(length + " bits do not fit " + bytes.length + " octets");
        if (fixedSize >= 0 && length != fixedSize)
            throw new EncoderException("a BIT STRING of " + length + " bits where the size is " + fixedSize);
        int count = (length + 7) / 8;
        byte[] octets = java.util.Arrays.copyOf(bytes, count);
        if (length % 8 != 0) octets[count - 1] &= (byte) (0xFF << (8 - length % 8));
        if (fixedSize >= 0) {
            sink.writeString(hex(octets, count));
            return;
        }
        sink.beginObject();
        sink.encodeKey("value");
        sink.writeString(hex(octets, count));
        sink.writeSeparator();
        sink.encodeKey("length");
        sink.write(Integer.toString(length));
        sink.endObject();
    }

    public void encodeBitString(BitString value, int fixedSize, JsonWriter sink) throws EncoderException {
        if (value == null) throw new EncoderException("a BIT STRING without a value");
        encodeBitString(value.byteArrayValue(), value.getSize(), fixedSize, sink);
    }

    /** A BIT STRING with named bits and a fixed size: the same form as the others of a fixed size. */
    public void encodeBitStringWithNamedBits(byte[] bytes, int length, int fixedSize, JsonWriter sink)
            throws EncoderException {
        encodeBitString(bytes, length, fixedSize, sink);
    }

    public void encodeObjectIdentifier(AbstractObjectIdentifier value, JsonWriter sink) throws EncoderException {
        if (value == null) throw new EncoderException("an OBJECT IDENTIFIER without a value");
        long[] arcs = value.getArcs();
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < arcs.length; ++i) {
            if (i > 0) text.append('.');
            text.append(Long.toUnsignedString(arcs[i]));
        }
        sink.writeString(text.toString());
    }

    /** An absent component written as a member whose value is null. */
    public void encodeAbsentComponent(JsonWriter sink, String name) {
        sink.encodeKey(name);
        sink.writeNull();
    }

    // ---- decoders ----

    private static JsonReader require(JsonReader source) throws DecoderException {
        if (source == null) throw new DecoderException("no JSON input to read");
        return source;
    }

    public void decodeObject(JsonReader source) throws DecoderException {
        require(source).expect('{');
        source.enter();
    }

    /**
     * Whether another member follows: first is true right after the opening brace. The
     * closing brace is read when none follows.
     */
    public boolean hasMoreProperties(JsonReader source, boolean first) throws DecoderException {
        require(source);
        if (source.accept('}')) {
            source.leave();
            return false;
        }
        if (!first) source.expect(',');
        return true;
    }

    /** The name of the next member; its colon is read too. */
    public String nextProperty(JsonReader source) throws DecoderException {
        String name = require(source).readString();
        source.expect(':');
        return name;
    }

    public void skipValue(JsonReader source) throws DecoderException {
        require(source).skipValue();
    }

    public void decodeArray(JsonReader source) throws DecoderException {
        require(source).expect('[');
        source.enter();
    }

    public boolean hasMoreElements(JsonReader source, boolean first) throws DecoderException {
        require(source);
        if (source.accept(']')) {
            source.leave();
            return false;
        }
        if (!first) source.expect(',');
        return true;
    }

    /** Reads null when it comes next. */
    public boolean isNullValue(JsonReader source) throws DecoderException {
        return require(source).acceptLiteral("null");
    }

    public void decodeNull(JsonReader source) throws DecoderException {
        if (!require(source).acceptLiteral("null")) throw source.error("null was due");
    }

    public boolean decodeBoolean(JsonReader source) throws DecoderException {
        require(source);
        if (source.acceptLiteral("true")) return true;
        if (source.acceptLiteral("false")) return false;
        throw source.error("true or false was due");
    }

    /** A number of an integral value (1, -5, 1.0, 2E3) as its whole value. */
    public BigInteger decodeBigInteger(JsonReader source) throws DecoderException {
        String number = require(source).readNumber();
        if (number.length() > MAX_NUMBER_LENGTH)
            throw new DecoderException("a number of " + number.length() + " characters, beyond " + MAX_NUMBER_LENGTH);
        BigDecimal value = new BigDecimal(number);
        if (value.scale() < -10000 || value.precision() - value.scale() > 10000)
            throw new DecoderException("the INTEGER " + number + " is too large");
        try {
            return value.toBigIntegerExact();
        } catch (ArithmeticException e) {
            throw new DecoderException("the INTEGER " + number + " has a fraction");
        }
    }

    public long decodeInteger(JsonReader source) throws DecoderException {
        BigInteger value = decodeBigInteger(source);
        if (value.bitLength() > 63) throw new DecoderException("the INTEGER " + value + " does not fit 64 bits");
        return value.longValue();
    }

    /** An unsigned 64-bit INTEGER, 0 to 18446744073709551615, held in a long. */
    public long decodeUnsignedLong(JsonReader source) throws DecoderException {
        BigInteger value = decodeBigInteger(source);
        if (value.signum() < 0 || value.bitLength() > 64)
            throw new DecoderException("the INTEGER " + value + " is no unsigned 64-bit value");
        return value.longValue();
    }

    public String decodeString(JsonReader source) throws DecoderException {
        return require(source).readString();
    }

    /** A string of the types whose characters are octets: every character at most U+00FF. */
    public String decodeString8(JsonReader source) throws DecoderException {
        String text = decodeString(source);
        for (int i = 0; i < text.length(); ++i)
            if (text.charAt(i) > 0xFF)
                throw new DecoderException("the character U+" + Integer.toHexString(text.charAt(i)).toUpperCase()
                        + " is no octet of an 8-bit string");
        return text;
    }

    public int[] decodeUniversalString(JsonReader source) throws DecoderException {
        return decodeString(source).codePoints().toArray();
    }

    static byte[] octets(String digits, String what) throws DecoderException {
        if (digits.length() % 2 != 0) throw new DecoderException(what + " with an odd number of hexadecimal digits");
        byte[] octets = new byte[digits.length() / 2];
        for (int i = 0; i < digits.length(); ++i) {
            char c = digits.charAt(i);
            int d = c <= 'f' ? Character.digit(c, 16) : -1;
            if (d < 0) throw new DecoderException("'" + c + "' is no hexadecimal digit in " + what);
            octets[i / 2] |= (byte) (i % 2 == 0 ? d << 4 : d);
        }
        return octets;
    }

    public byte[] decodeOctetString(JsonReader source) throws DecoderException {
        return octets(decodeString(source), "an OCTET STRING");
    }

    /**
     * A BIT STRING: with a fixed size (0 or more) the hexadecimal string of that many bits,
     * else the object with "value" and "length" in either order.
     */
    public BitString decodeBitString(int fixedSize, JsonReader source) throws DecoderException {
        require(source);
        byte[] octets;
        long length;
        if (fixedSize >= 0) {
            octets = octets(decodeString(source), "a BIT STRING");
            length = fixedSize;
        } else {
            octets = null;
            length = -1;
            decodeObject(source);
            boolean first = true;
            while (hasMoreProperties(source, first)) {
                first = false;
                String name = nextProperty(source);
                if (name.equals("value") && octets == null) octets = octets(decodeString(source), "a BIT STRING");
                else if (name.equals("length") && length < 0) length = decodeInteger(source);
                else throw new DecoderException("unexpected member '" + name + "' of a BIT STRING");
            }
            if (octets == null || length < 0) throw new DecoderException("a BIT STRING needs both \"value\" and \"length\"");
        }
        if (length > (long) octets.length * 8 || (length + 7) / 8 != octets.length)
            throw new DecoderException("a BIT STRING of " + length + " bits in " + octets.length + " octets");
        if (length % 8 != 0 && (octets[octets.length - 1] & (0xFF >> (length % 8))) != 0)
            throw new DecoderException("a BIT STRING whose bits after the last one are not zero");
        return new BitString(octets, (int) length);
    }

    /** The contents octets of the dotted text (each arc in base 128, an OBJECT IDENTIFIER's first two joined). */
    public byte[] decodeObjectIdentifier(JsonReader source, boolean relative) throws DecoderException {
        long[] arcs = decodeObjectIdentifierArcs(source, relative);
        java.io.ByteArrayOutputStream out = new java.io.ByteArrayOutputStream();
        int i = 0;
        if (!relative) {
            base128(out, BigInteger.valueOf(arcs[0] * 40).add(new BigInteger(Long.toUnsignedString(arcs[1]))));
            i = 2;
        }
        for (; i < arcs.length; ++i) base128(out, new BigInteger(Long.toUnsignedString(arcs[i])));
        return out.toByteArray();
    }

    private static void base128(java.io.ByteArrayOutputStream out, BigInteger arc) {
        int groups = Math.max(1, (arc.bitLength() + 6) / 7);
        for (int g = groups - 1; g >= 0; --g) {
            int bits = arc.shiftRight(7 * g).intValue() & 0x7F;
            out.write(g > 0 ? bits | 0x80 : bits);
        }
    }

    /** Reads the bits into the value object that the generated decoder fills. */
    public void decodeBitString(int fixedSize, JsonReader source, BitString value) throws DecoderException {
        if (value == null) throw new DecoderException("no BIT STRING object to fill");
        BitStrings.assign(value, decodeBitString(fixedSize, source));
    }

    /** Reads the bits into the container of a contents-constrained BIT STRING (its encoding). */
    public void decodeBitString(int fixedSize, JsonReader source, com.vyr.asn1.ContainingBitString value)
            throws DecoderException {
        if (value == null) throw new DecoderException("no BIT STRING object to fill");
        BitString bits = decodeBitString(fixedSize, source);
        value.setEncodedValue(bits.byteArrayValue(), bits.getSize());
    }

    /** The arcs of the dotted text; a relative one may start with any arc. */
    public long[] decodeObjectIdentifierArcs(JsonReader source, boolean relative) throws DecoderException {
        String text = decodeString(source);
        if (!text.matches("(0|[1-9][0-9]*)(\\.(0|[1-9][0-9]*))*"))
            throw new DecoderException("'" + text + "' is no " + (relative ? "RELATIVE-OID" : "OBJECT IDENTIFIER") + " value");
        String[] parts = text.split("\\.");
        long[] arcs = new long[parts.length];
        for (int i = 0; i < parts.length; ++i) {
            try {
                arcs[i] = Long.parseUnsignedLong(parts[i]);
            } catch (NumberFormatException e) {
                throw new DecoderException("the arc " + parts[i] + " does not fit 64 bits");
            }
        }
        if (!relative && (arcs.length < 2 || Long.compareUnsigned(arcs[0], 2) > 0
                || (arcs[0] < 2 && Long.compareUnsigned(arcs[1], 39) > 0)))
            throw new DecoderException("'" + text + "' is no OBJECT IDENTIFIER value");
        return arcs;
    }

    /** The index of the name in the list, or -1. */
    public int resolveName(String[] names, String name) {
        if (names == null || name == null) return -1;
        for (int i = 0; i < names.length; ++i)
            if (name.equals(names[i])) return i;
        return -1;
    }

    /** The next value's text as it stands, as UTF-8 (the value of an open type). */
    public byte[] captureRawValue(JsonReader source) throws DecoderException {
        return require(source).captureValue().getBytes(java.nio.charset.StandardCharsets.UTF_8);
    }

    /** A writer whose text is kept apart (the encoding of a contained value). */
    public JsonWriter createAsideOutput() {
        return new JsonWriter();
    }

    /** The UTF-8 octets of a writer's text (a contained value's encoding). */
    public byte[] saveAsByteArray(JsonWriter sink) throws EncoderException {
        if (sink == null) throw new EncoderException("no JSON output to save");
        return sink.toByteArray();
    }

    public JsonReader createAsideInput(byte[] utf8) throws DecoderException {
        if (utf8 == null) throw new DecoderException("no contained encoding to read");
        return new JsonReader(utf8);
    }

    /** Refuses text after the contained value in a reader of createAsideInput (white space may follow). */
    public void completeAsideInput(JsonReader source) throws DecoderException {
        if (!require(source).atEnd()) throw source.error("text follows the contained value");
    }
}
