// Reads JSON text (RFC 8259) for the generated JSON decoder methods. Every failure is a
// DecoderException that names the offset in the text; nesting of skipped values is bounded.
package com.vyr.coders.json;

import com.vyr.coders.DecoderException;
import java.nio.charset.StandardCharsets;
import java.util.regex.Pattern;

public class JsonReader {
    /** The deepest nesting of arrays and objects that a skipped or captured value may have. */
    public static final int MAX_DEPTH = 1000;

    private static final Pattern NUMBER = Pattern.compile("-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?");

    private final String mText;
    private int mPosition;

    public JsonReader(String text) {
        if (text == null) throw new IllegalArgumentException("no text to read");
        mText = text;
    }

    public JsonReader(byte[] utf8) {
        this(new String(requireOctets(utf8), StandardCharsets.UTF_8));
    }

    private static byte[] requireOctets(byte[] utf8) {
        if (utf8 == null) throw new IllegalArgumentException("no text to read");
        return utf8;
    }

    /** The next character that is not white space, without reading it; -1 at the end. */
    public int peek() {
        while (mPosition < mText.length() && isSpace(mText.charAt(mPosition))) ++mPosition;
        return mPosition < mText.length() ? mText.charAt(mPosition) : -1;
    }

    private static boolean isSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    public int position() {
        return mPosition;
    }

    /** True when nothing but white space is left. */
    public boolean atEnd() {
        return peek() < 0;
    }

    DecoderException error(String what) {
        return new DecoderException("bad JSON at offset " + mPosition + ": " + what);
    }

    private String describe(int c) {
        return c < 0 ? "the end of the text" : "'" + (char) c + "'";
    }

    private int mDepth;

    /**
     * An object or array of the value being decoded opens: the generated decoders nest
     * one level deeper, bounded by MAX_DEPTH.
     */
    void enter() throws DecoderException {
        if (++mDepth > MAX_DEPTH) throw error("values nested deeper than " + MAX_DEPTH);
    }

    /** The object or array opened last closes. */
    void leave() {
        if (mDepth > 0) --mDepth;
    }

    /** Reads the character, after white space. */
    public void expect(char c) throws DecoderException {
        int next = peek();
        if (next != c) throw error("got " + describe(next) + " where '" + c + "' was due");
        ++mPosition;
    }

    /** Reads the character when it comes next; true when it did. */
    public boolean accept(char c) {
        if (peek() != c) return false;
        ++mPosition;
        return true;
    }

    /** Reads the literal (true, false, null) when it comes next. */
    public boolean acceptLiteral(String literal) {
        peek();
        if (!mText.startsWith(literal, mPosition)) return false;
        int end = mPosition + literal.length();
        if (end < mText.length() && Character.isLetterOrDigit(mText.charAt(end))) return false;
        mPosition = end;
        return true;
    }

    /** A JSON string, its escapes and UTF-16 surrogate pairs resolved. */
    public String readString() throws DecoderException {
        expect('"');
        StringBuilder text = new StringBuilder();
        for (;;) {
            if (mPosition >= mText.length()) throw error("a string cut short");
            char c = mText.charAt(mPosition++);
            if (c == '"') return text.toString();
            if (c < 0x20) throw error("a control character inside a string");
            if (c != '\\') {
                text.append(c);
                continue;
            }
            if (mPosition >= mText.length()) throw error("a string cut short");
            char e = mText.charAt(mPosition++);
            switch (e) {
                case '"': text.append('"'); break;
                case '\\': text.append('\\'); break;
                case '/': text.append('/'); break;
                case 'b': text.append('\b'); break;
                case 'f': text.append('\f'); break;
                case 'n': text.append('\n'); break;
                case 'r': text.append('\r'); break;
                case 't': text.append('\t'); break;
                case 'u': {
                    char unit = readHexUnit();
                    if (Character.isHighSurrogate(unit)) {
                        if (!mText.startsWith("\\u", mPosition)) throw error("a high surrogate without its low surrogate");
                        mPosition += 2;
                        char low = readHexUnit();
                        if (!Character.isLowSurrogate(low)) throw error("a high surrogate without its low surrogate");
                        text.append(unit).append(low);
                    } else if (Character.isLowSurrogate(unit)) {
                        throw error("a low surrogate without a high surrogate before it");
                    } else {
                        text.append(unit);
                    }
                    break;
                }
                default:
                    throw error("unknown escape \\" + e);
            }
        }
    }

    private char readHexUnit() throws DecoderException {
        if (mPosition + 4 > mText.length()) throw error("a \\u escape cut short");
        int unit = 0;
        for (int i = 0; i < 4; ++i) {
            char h = mText.charAt(mPosition + i);
            int d = h <= 'f' ? Character.digit(h, 16) : -1;
            if (d < 0) throw error("'" + h + "' in a \\u escape");
            unit = unit * 16 + d;
        }
        mPosition += 4;
        return (char) unit;
    }

    /** The text of a JSON number, checked against the grammar of RFC 8259. */
    public String readNumber() throws DecoderException {
        int c = peek();
        int start = mPosition;
        if (c != '-' && (c < '0' || c > '9')) throw error("got " + describe(c) + " where a number was due");
        while (mPosition < mText.length() && "+-.eE0123456789".indexOf(mText.charAt(mPosition)) >= 0) ++mPosition;
        String number = mText.substring(start, mPosition);
        boolean glued = mPosition < mText.length() && Character.isLetterOrDigit(mText.charAt(mPosition));
        if (glued || !NUMBER.matcher(number).matches()) {
            if (glued) number += mText.charAt(mPosition);
            mPosition = start;
            throw error("'" + number + "' is no JSON number");
        }
        return number;
    }

    /** Reads a whole value of any kind and hands back its text as it stands. */
    public String captureValue() throws DecoderException {
        peek();
        int start = mPosition;
        skipValue(0);
        return mText.substring(start, mPosition);
    }

    public void skipValue() throws DecoderException {
        skipValue(0);
    }

    private void skipValue(int depth) throws DecoderException {
        if (depth > MAX_DEPTH) throw error("values nested deeper than " + MAX_DEPTH);
        int c = peek();
        switch (c) {
            case '{':
                ++mPosition;
                if (accept('}')) return;
                do {
                    readString();
                    expect(':');
                    skipValue(depth + 1);
                } while (accept(','));
                expect('}');
                return;
            case '[':
                ++mPosition;
                if (accept(']')) return;
                do {
                    skipValue(depth + 1);
                } while (accept(','));
                expect(']');
                return;
            case '"':
                readString();
                return;
            default:
                if (acceptLiteral("true") || acceptLiteral("false") || acceptLiteral("null")) return;
                readNumber();
        }
    }
}
