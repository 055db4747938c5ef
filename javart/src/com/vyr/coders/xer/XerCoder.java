// The XER helpers that generated encoder and decoder methods call. One coder serves basic
// and canonical XER (setVariant chooses): canonical XER leaves out every optional white
// space, so indent, undent and newline write nothing under it, while basic XER puts each
// nested element on its own line, indented by two spaces a level.
//
// Decoding keeps the last token read (the current token): the generated code asks its kind
// (getTokenID, isEmptyElement, isEndTag) and may put it back (pushBack) for the next reader.
package com.vyr.coders.xer;

import com.vyr.asn1.AbstractISO8601Time;
import com.vyr.asn1.AbstractObjectIdentifier;
import com.vyr.asn1.AbstractString;
import com.vyr.asn1.AbstractTime;
import com.vyr.asn1.BitString;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import java.nio.charset.StandardCharsets;

public class XerCoder extends com.vyr.coders.Coder {
    public static final int cBASIC_XER = 0;
    public static final int cCANONICAL_XER = 1;

    /** The rule constant: toString() hands back this very object, the relay identity of XER. */
    public static final String XER_CODER = "XER";

    private static final String INDENT = "  ";

    private int mVariant = cBASIC_XER;
    private int mLevel;
    private XerReader mSource;
    private XerReader.Token mToken;

    public XerCoder() {
    }

    /** A coder with the variant and options of another (the coder of contained values). */
    public XerCoder(XerCoder settings) {
        if (settings != null) {
            mVariant = settings.mVariant;
            copyOptions(settings);
        }
    }

    @Override
    public String toString() {
        return XER_CODER;
    }

    public void setVariant(int variant) {
        if (variant != cBASIC_XER && variant != cCANONICAL_XER)
            throw new IllegalArgumentException("unknown XER variant " + variant);
        mVariant = variant;
    }

    public int getVariant() {
        return mVariant;
    }

    public boolean isCanonical() {
        return mVariant == cCANONICAL_XER;
    }

    // ---- layout ----

    public void indent() {
        ++mLevel;
    }

    public void undent() {
        if (mLevel > 0) --mLevel;
    }

    /** Basic XER: a line break and the indentation of the current level. Canonical XER: nothing. */
    public void newline(XerWriter sink) throws EncoderException {
        if (isCanonical()) return;
        StringBuilder text = new StringBuilder(1 + INDENT.length() * mLevel).append('\n');
        for (int i = 0; i < mLevel; ++i) text.append(INDENT);
        sink.write(text.toString());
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

    public void encodeString(String value, XerWriter sink) throws EncoderException {
        if (value == null) throw new EncoderException("a character string without a value");
        int lone = loneSurrogate(value);
        if (lone >= 0) throw new EncoderException("a character string with half of a surrogate pair at " + lone);
        sink.writeText(value);
    }

    public void encodeString(AbstractString value, XerWriter sink) throws EncoderException {
        if (value == null) throw new EncoderException("a character string without a value");
        encodeString(value.stringValue(), sink);
    }

    /** The octets as hexadecimal digits, upper case (the only form canonical XER allows). */
    public void encodeOctetString(byte[] value, XerWriter sink) throws EncoderException {
        if (value == null) throw new EncoderException("an OCTET STRING without a value");
        StringBuilder text = new StringBuilder(value.length * 2);
        for (byte b : value) text.append(Character.toUpperCase(Character.forDigit((b >> 4) & 15, 16)))
                .append(Character.toUpperCase(Character.forDigit(b & 15, 16)));
        sink.write(text.toString());
    }

    /** The bits as the characters 0 and 1, first bit first. */
    public void encodeBitString(BitString value, XerWriter sink) throws EncoderException {
        if (value == null) throw new EncoderException("a BIT STRING without a value");
        int size = value.getSize();
        StringBuilder text = new StringBuilder(size);
        for (int i = 0; i < size; ++i) text.append(value.getBit(i) ? '1' : '0');
        sink.write(text.toString());
    }

    /** The first `bits` bits of the octets as the characters 0 and 1 (a BIT STRING container's encoding). */
    public void encodeBits(byte[] octets, int bits, XerWriter sink) throws EncoderException {
        if (octets == null) throw new EncoderException("a BIT STRING without a value");
        if (bits < 0 || bits > 8L * octets.length)
            throw new EncoderException(bits + " bits do not fit " + octets.length + " octets");
        StringBuilder text = new StringBuilder(bits);
        for (int i = 0; i < bits; ++i) text.append((octets[i / 8] & (0x80 >> (i % 8))) != 0 ? '1' : '0');
        sink.write(text.toString());
    }

    /** UTCTime and GeneralizedTime values: their text as it stands. */
    public void encodeTime(AbstractTime value, XerWriter sink) throws EncoderException {
        if (value == null) throw new EncoderException("a time value without a value");
        encodeString(value.stringValue(), sink);
    }

    /** A TIME value held as its ISO 8601 text. */
    public void encodeISO8601String(AbstractString value, XerWriter sink) throws EncoderException {
        if (value == null) throw new EncoderException("a TIME value without a value");
        encodeString(value.stringValue(), sink);
    }

    public void encodeISO8601Time(AbstractISO8601Time value, XerWriter sink) throws EncoderException {
        if (value == null) throw new EncoderException("a TIME value without a value");
        encodeString(value.stringValue(), sink);
    }

    /** OBJECT IDENTIFIER and RELATIVE-OID values as their arcs in dotted numbers (1.2.840). */
    public void encodeObjectIdentifier(AbstractObjectIdentifier value, XerWriter sink) throws EncoderException {
        if (value == null) throw new EncoderException("an OBJECT IDENTIFIER without a value");
        sink.write(XerObjectIdentifiers.format(value.getArcs()));
    }

    /** A writer whose text is kept apart (the encoding of a contained value). */
    public XerWriter createAsideOutput() {
        return new XerWriter();
    }

    // ---- tokens ----

    private XerReader.Token read(XerReader source) throws DecoderException {
        if (source == null) throw new DecoderException("no XER input to read");
        mSource = source;
        return source.next();
    }

    /** The next tag, passing over white space between tags; character data there is an error. */
    private XerReader.Token readTag(XerReader source) throws DecoderException {
        for (;;) {
            XerReader.Token token = read(source);
            if (token.kind == XerReader.TEXT) {
                if (token.value.trim().isEmpty()) continue;
                throw new DecoderException("got " + token.format() + " at offset " + token.position + " where a tag was due");
            }
            if (token.kind == XerReader.END_OF_INPUT)
                throw new DecoderException("the XER input ends where a tag was due");
            mToken = token;
            return token;
        }
    }

    /** Reads the next tag of any kind and hands back its element name. */
    public String decodeTag(XerReader source) throws DecoderException {
        return readTag(source).value;
    }

    /** Reads the next tag of any kind (the first tag inside a SEQUENCE). */
    public String decodeStartTag2(XerReader source) throws DecoderException {
        return readTag(source).value;
    }

    /** Reads a start tag or an empty-element tag (the element of a PDU). */
    public String decodeStartTag(XerReader source) throws DecoderException {
        XerReader.Token token = readTag(source);
        if (token.kind == XerReader.END_TAG)
            throw new DecoderException("got " + token.format() + " where a start tag was due");
        return token.value;
    }

    /** Reads the end tag of the element; a null name accepts the end tag of any element. */
    public void decodeEndTag(XerReader source, String name) throws DecoderException {
        XerReader.Token token = readTag(source);
        if (token.kind != XerReader.END_TAG || (name != null && !name.equals(token.value)))
            throw new DecoderException("got " + token.format() + " where </" + (name != null ? name : "...") + "> was due");
    }

    /** Reads the next tag and hands back its kind; the caller may put it back with pushBack(). */
    public int nextToken(XerReader source) throws DecoderException {
        XerReader.Token token = readTag(source);
        return token.kind;
    }

    /**
     * The kind of the next token after white space, which stays unread (and the current
     * token unchanged): 1 start tag, 2 end tag, 3 character data, 4 empty element; 0 when the
     * current token is an empty element (its element has nothing inside).
     */
    public int peekToken(XerReader source) throws DecoderException {
        if (isEmptyElement()) return XerReader.END_OF_INPUT;
        if (source == null) throw new DecoderException("no XER input to read");
        for (;;) {
            XerReader.Token token = source.next();
            if (token.kind == XerReader.TEXT && token.value.trim().isEmpty()) continue;
            source.pushBack(token);
            return token.kind;
        }
    }

    /** The kind of the current token: 1 start tag, 2 end tag, 4 empty element (0 before any). */
    public int getTokenID() {
        return mToken != null ? mToken.kind : XerReader.END_OF_INPUT;
    }

    public boolean isEmptyElement() {
        return mToken != null && mToken.kind == XerReader.EMPTY_ELEMENT;
    }

    public boolean isEndTag() {
        return mToken != null && mToken.kind == XerReader.END_TAG;
    }

    /** Puts the current token back into the reader it came from. */
    public void pushBack() {
        if (mSource != null && mToken != null) mSource.pushBack(mToken);
    }

    /** The current token as messages show it. */
    public String formatToken() {
        return mToken == null ? "nothing" : mToken.format() + " at offset " + mToken.position;
    }

    // ---- decoders of contents ----

    /**
     * The character content of the current element, up to its end tag, which is left for
     * decodeEndTag: text, CDATA and references, with the control characters written as X.693's
     * empty elements (<lf/> and the like). An empty element has no content.
     */
    public String getString(XerReader source) throws DecoderException {
        if (isEmptyElement()) return "";
        StringBuilder text = new StringBuilder();
        for (;;) {
            XerReader.Token token = read(source);
            switch (token.kind) {
                case XerReader.TEXT:
                    text.append(token.value);
                    break;
                case XerReader.EMPTY_ELEMENT: {
                    int c = controlCharacter(token.value);
                    if (c < 0) throw new DecoderException("got " + token.format() + " inside character content");
                    text.append((char) c);
                    break;
                }
                case XerReader.END_TAG:
                    source.pushBack(token);
                    return text.toString();
                case XerReader.START_TAG:
                    throw new DecoderException("got " + token.format() + " at offset " + token.position + " inside character content");
                default:
                    throw new DecoderException("the XER input ends inside character content");
            }
        }
    }

    private static int controlCharacter(String name) {
        for (int i = 0; i < XerWriter.CONTROL_NAMES.length; ++i)
            if (XerWriter.CONTROL_NAMES[i].equals(name)) return i;
        return "del".equals(name) ? 127 : -1;
    }

    public String decodeString8(XerReader source) throws DecoderException {
        return getString(source);
    }

    public String decodeString16(XerReader source) throws DecoderException {
        return getString(source);
    }

    /** The content as code points (UniversalString values). */
    public int[] decodeString32(XerReader source) throws DecoderException {
        return getString(source).codePoints().toArray();
    }

    /** An unsigned 64-bit INTEGER: 0 to 18446744073709551615, held in a long. */
    public long decodeUnsignedLong(String text) {
        if (!text.matches("[0-9]+")) throw new NumberFormatException(text);
        return Long.parseUnsignedLong(text);
    }

    /** The empty element that holds a value (<true/>, an enumerator), passing over white space. */
    public String decodeEmptyElementTag(XerReader source) throws DecoderException {
        XerReader.Token token = readTag(source);
        if (token.kind != XerReader.EMPTY_ELEMENT) {
            // <name></name> is the same element as <name/>.
            if (token.kind == XerReader.START_TAG) {
                XerReader.Token end = read(source);
                if (end.kind == XerReader.END_TAG && end.value.equals(token.value)) return token.value;
            }
            throw new DecoderException("got " + token.format() + " where an empty element was due");
        }
        return token.value;
    }

    public boolean decodeBoolean(XerReader source) throws DecoderException {
        String name = decodeEmptyElementTag(source);
        if (name.equals("true")) return true;
        if (name.equals("false")) return false;
        throw new DecoderException("<" + name + "/> is no BOOLEAN value (<true/> or <false/>)");
    }

    /** The contents octets of an OBJECT IDENTIFIER's dotted text (name(number) forms read too). */
    public byte[] decodeObjectIdentifier(XerReader source) throws DecoderException {
        return XerObjectIdentifiers.contents(XerObjectIdentifiers.parse(getString(source), false), false);
    }

    public byte[] decodeRelativeObjectIdentifier(XerReader source) throws DecoderException {
        return XerObjectIdentifiers.contents(XerObjectIdentifiers.parse(getString(source), true), true);
    }

    /** The arcs of an OBJECT IDENTIFIER's or RELATIVE-OID's dotted text. */
    public long[] decodeObjectIdentifierArcs(XerReader source, boolean relative) throws DecoderException {
        return XerObjectIdentifiers.parse(getString(source), relative);
    }

    private static final java.util.regex.Pattern UTC_TIME =
        java.util.regex.Pattern.compile("[0-9]{10}([0-9]{2})?(Z|[+-][0-9]{4})");
    private static final java.util.regex.Pattern GENERALIZED_TIME =
        java.util.regex.Pattern.compile("[0-9]{10}([0-9]{2}([0-9]{2})?)?([.,][0-9]+)?(Z|[+-][0-9]{2}([0-9]{2})?)?");

    private static void setText(AbstractString value, String text, String what) throws DecoderException {
        if (value == null) throw new DecoderException("no " + what + " object to fill");
        try {
            value.setValue(text);
        } catch (IllegalArgumentException e) {
            throw new DecoderException("'" + text + "' is no " + what + " value: " + e.getMessage());
        }
    }

    /** A UTCTime: YYMMDDhhmm, seconds at will, then Z or a difference from UTC. */
    public void decodeUTCTime(AbstractTime value, XerReader source) throws DecoderException {
        String text = getString(source);
        if (!UTC_TIME.matcher(text).matches()) throw new DecoderException("'" + text + "' is no UTCTime value");
        setText(value, text, "UTCTime");
    }

    /** A GeneralizedTime: YYYYMMDDHH, minutes, seconds and a fraction at will, then Z or a difference. */
    public void decodeGeneralizedTime(AbstractTime value, XerReader source) throws DecoderException {
        String text = getString(source);
        if (!GENERALIZED_TIME.matcher(text).matches()) throw new DecoderException("'" + text + "' is no GeneralizedTime value");
        setText(value, text, "GeneralizedTime");
    }

    public String decodeISO8601String(XerReader source) throws DecoderException {
        String text = getString(source);
        if (text.isEmpty()) throw new DecoderException("an empty TIME value");
        return text;
    }

    public void decodeISO8601Time(AbstractISO8601Time value, XerReader source) throws DecoderException {
        setText(value, decodeISO8601String(source), "TIME");
    }

    /** The index of the name in the list, or -1. */
    public int resolveName(String[] names, String name) {
        if (names == null || name == null) return -1;
        for (int i = 0; i < names.length; ++i)
            if (name.equals(names[i])) return i;
        return -1;
    }

    /** Hexadecimal digits, either case, white space allowed between them. */
    public byte[] decodeOctetString(XerReader source) throws DecoderException {
        String text = getString(source);
        StringBuilder digits = new StringBuilder(text.length());
        for (int i = 0; i < text.length(); ++i) {
            char c = text.charAt(i);
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
            if (Character.digit(c, 16) < 0 || c > 'f')
                throw new DecoderException("'" + c + "' is no hexadecimal digit in an OCTET STRING");
            digits.append(c);
        }
        if (digits.length() % 2 != 0) throw new DecoderException("an OCTET STRING with an odd number of hexadecimal digits");
        byte[] octets = new byte[digits.length() / 2];
        for (int i = 0; i < octets.length; ++i)
            octets[i] = (byte) (Character.digit(digits.charAt(2 * i), 16) << 4 | Character.digit(digits.charAt(2 * i + 1), 16));
        return octets;
    }

    /** The characters 0 and 1, white space allowed between them. */
    public BitString decodeBitString(XerReader source) throws DecoderException {
        String text = getString(source);
        StringBuilder bits = new StringBuilder(text.length());
        for (int i = 0; i < text.length(); ++i) {
            char c = text.charAt(i);
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
            if (c != '0' && c != '1') throw new DecoderException("'" + c + "' is no bit of a BIT STRING");
            bits.append(c);
        }
        byte[] octets = new byte[(bits.length() + 7) / 8];
        for (int i = 0; i < bits.length(); ++i)
            if (bits.charAt(i) == '1') octets[i / 8] |= (byte) (0x80 >> (i % 8));
        return new BitString(octets, bits.length());
    }

    /** Reads the bits into the value object that the generated decoder fills. */
    public void decodeBitString(BitString value, XerReader source) throws DecoderException {
        if (value == null) throw new DecoderException("no BIT STRING object to fill");
        BitString read = decodeBitString(source);
        BitStrings.assign(value, read);
    }

    /**
     * The content of the current element as it stands in the input (the encoding of an open
     * type's value), up to the matching end tag, which is left for decodeEndTag.
     */
    public byte[] decodeAnyOpenType(XerReader source) throws DecoderException {
        if (isEmptyElement()) return new byte[0];
        if (source == null) throw new DecoderException("no XER input to read");
        if (mToken == null || mToken.kind != XerReader.START_TAG)
            throw new DecoderException("got " + formatToken() + " where the element of an open type was due");
        int start = source.position();
        XerReader.Token end = skipElement(source, mToken.value, true);
        return source.text(start, end.position).trim().getBytes(StandardCharsets.UTF_8);
    }

    /**
     * Reads up to the end tag of the open element of that name, checking that the elements
     * inside close in order; the end tag is read, or put back when keepEnd is on.
     */
    private XerReader.Token skipElement(XerReader source, String name, boolean keepEnd) throws DecoderException {
        java.util.ArrayDeque<String> open = new java.util.ArrayDeque<>();
        for (;;) {
            XerReader.Token token = read(source);
            if (token.kind == XerReader.START_TAG) {
                if (open.size() >= MAX_DEPTH) throw new DecoderException("elements nested deeper than " + MAX_DEPTH);
                open.push(token.value);
            } else if (token.kind == XerReader.END_TAG) {
                boolean outer = open.isEmpty();
                String expected = outer ? name : open.pop();
                if (!token.value.equals(expected))
                    throw new DecoderException("got " + token.format() + " where </" + expected + "> was due");
                if (outer) {
                    if (keepEnd) source.pushBack(token);
                    return token;
                }
            } else if (token.kind == XerReader.END_OF_INPUT) {
                throw new DecoderException("the XER input ends inside <" + name + ">");
            }
        }
    }

    /**
     * Passes over the element whose start tag is the current token (an unknown extension),
     * its end tag included; an empty element has nothing more to pass over.
     */
    public void skipContents(XerReader source) throws DecoderException {
        skipContents(source, false);
    }

    /**
     * As skipContents(source); with save on a relaying reader, the element's text, from its
     * start tag to its end tag, is kept for getSavedBytes().
     */
    public void skipContents(XerReader source, boolean save) throws DecoderException {
        if (mToken == null || (mToken.kind != XerReader.START_TAG && mToken.kind != XerReader.EMPTY_ELEMENT))
            throw new DecoderException("got " + formatToken() + " where an element to pass over was due");
        int from = mToken.position;
        if (mToken.kind == XerReader.START_TAG) {
            mToken = skipElement(source, mToken.value, false);
        }
        if (save && source instanceof OpenTypeDecoderStream) ((OpenTypeDecoderStream) source).save(from);
    }

    /** The deepest nesting of elements that an open type's value may have. */
    public static final int MAX_DEPTH = 1000;

    /** A reader of text kept apart (the encoding of a contained value). */
    public XerReader createAsideInput(byte[] utf8) throws DecoderException {
        if (utf8 == null) throw new DecoderException("no contained encoding to read");
        return new XerReader(utf8);
    }
}
