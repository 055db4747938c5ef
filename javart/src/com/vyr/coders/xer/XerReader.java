// Reads XML text for the generated XER decoder methods: a tokenizer that hands out start
// tags, end tags, empty-element tags and character data one at a time. XML declarations,
// processing instructions, comments and a document type declaration are passed over; CDATA
// sections are character data; the five predefined entities and decimal and hexadecimal
// character references are replaced by their characters. A namespace prefix stays part of
// the element name ("p:Name"). Attributes are checked for form and otherwise ignored.
package com.vyr.coders.xer;

import com.vyr.coders.DecoderException;
import java.nio.charset.StandardCharsets;

public class XerReader {
    /** Token kinds: the values that generated code tests. */
    public static final int END_OF_INPUT = 0;
    public static final int START_TAG = 1;
    public static final int END_TAG = 2;
    public static final int TEXT = 3;
    public static final int EMPTY_ELEMENT = 4;

    /** One token: its kind, the element name of a tag, the characters of text. */
    public static final class Token {
        public final int kind;
        public final String value;
        public final int position;

        Token(int kind, String value, int position) {
            this.kind = kind;
            this.value = value;
            this.position = position;
        }

        /** The token as messages show it. */
        public String format() {
            switch (kind) {
                case START_TAG: return "start tag <" + value + ">";
                case END_TAG: return "end tag </" + value + ">";
                case EMPTY_ELEMENT: return "empty element <" + value + "/>";
                case TEXT: return "text '" + (value.length() > 40 ? value.substring(0, 40) + "..." : value) + "'";
                default: return "the end of the input";
            }
        }
    }

    private final String mText;
    private int mPosition;
    private final java.util.ArrayDeque<Token> mPushedBack = new java.util.ArrayDeque<>();
    /** The elements open at the position read up to; bounded by XerCoder.MAX_DEPTH. */
    private int mDepth;

    public XerReader(String text) {
        if (text == null) throw new IllegalArgumentException("no text to read");
        mText = text;
        if (text.startsWith("\uFEFF")) mPosition = 1;   // a byte order mark is no character of the document
    }

    /** A reader of UTF-8 octets. */
    public XerReader(byte[] utf8) {
        this(new String(requireOctets(utf8), StandardCharsets.UTF_8));
    }

    private static byte[] requireOctets(byte[] utf8) {
        if (utf8 == null) throw new IllegalArgumentException("no text to read");
        return utf8;
    }

    public int position() {
        return mPushedBack.isEmpty() ? mPosition : mPushedBack.peek().position;
    }

    /** The input between two offsets as it stands. */
    public String text(int from, int to) {
        return mText.substring(from, to);
    }

    public boolean atEnd() {
        return mPushedBack.isEmpty() && mPosition >= mText.length();
    }

    /**
     * Puts a token back: the next call of next() hands it out again. Tokens put back come out
     * last first; putting back the token that is already the next one changes nothing.
     */
    public void pushBack(Token token) {
        if (token == null || mPushedBack.peek() == token) return;
        mPushedBack.push(token);
    }

    /** The next token; END_OF_INPUT at the end of the text. */
    public Token next() throws DecoderException {
        if (!mPushedBack.isEmpty()) return mPushedBack.pop();
        for (;;) {
            int start = mPosition;
            if (mPosition >= mText.length()) return new Token(END_OF_INPUT, "", start);
            if (mText.charAt(mPosition) != '<') return new Token(TEXT, readCharacterData(), start);
            if (mText.startsWith("<?", mPosition)) {
                skipPast("?>", "processing instruction");
            } else if (mText.startsWith("<!--", mPosition)) {
                int end = mText.indexOf("--", mPosition + 4);
                if (end < 0) throw error(start, "unclosed comment");
                if (!mText.startsWith("-->", end)) throw error(end, "'--' inside a comment");
                mPosition = end + 3;
            } else if (mText.startsWith("<![CDATA[", mPosition)) {
                int end = mText.indexOf("]]>", mPosition + 9);
                if (end < 0) throw error(start, "unclosed CDATA section");
                String data = mText.substring(mPosition + 9, end);
                mPosition = end + 3;
                return new Token(TEXT, data, start);
            } else if (mText.startsWith("<!DOCTYPE", mPosition)) {
                skipDoctype();
            } else if (mText.startsWith("</", mPosition)) {
                mPosition += 2;
                String name = readName();
                skipSpace();
                expect('>', "end tag </" + name);
                if (mDepth > 0) --mDepth;
                return new Token(END_TAG, name, start);
            } else {
                ++mPosition;
                String name = readName();
                for (;;) {
                    boolean spaced = skipSpace();
                    if (mPosition >= mText.length()) throw error(start, "unclosed tag <" + name);
                    char c = mText.charAt(mPosition);
                    if (c == '>') {
                        ++mPosition;
                        if (++mDepth > XerCoder.MAX_DEPTH)
                            throw error(start, "elements nested deeper than " + XerCoder.MAX_DEPTH);
                        return new Token(START_TAG, name, start);
                    }
                    if (c == '/') {
                        ++mPosition;
                        expect('>', "tag <" + name + "/");
                        return new Token(EMPTY_ELEMENT, name, start);
                    }
                    if (!spaced) throw error(mPosition, "bad character '" + c + "' in tag <" + name);
                    skipAttribute(name);
                }
            }
        }
    }

    private DecoderException error(int at, String what) {
        return new DecoderException("bad XML at offset " + at + ": " + what);
    }

    private void skipPast(String end, String what) throws DecoderException {
        int at = mText.indexOf(end, mPosition + 2);
        if (at < 0) throw error(mPosition, "unclosed " + what);
        mPosition = at + end.length();
    }

    private void skipDoctype() throws DecoderException {
        int start = mPosition;
        int depth = 0;
        char quote = 0;
        for (int i = mPosition + 9; i < mText.length(); ++i) {
            char c = mText.charAt(i);
            if (quote != 0) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++depth;
            } else if (c == ']') {
                --depth;
            } else if (c == '>' && depth <= 0) {
                mPosition = i + 1;
                return;
            }
        }
        throw error(start, "unclosed document type declaration");
    }

    private static boolean isSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    private boolean skipSpace() {
        int start = mPosition;
        while (mPosition < mText.length() && isSpace(mText.charAt(mPosition))) ++mPosition;
        return mPosition > start;
    }

    private static boolean isNameChar(char c, boolean first) {
        if (Character.isLetter(c) || c == '_' || c == ':') return true;
        return !first && (Character.isDigit(c) || c == '-' || c == '.');
    }

    private String readName() throws DecoderException {
        int start = mPosition;
        if (mPosition >= mText.length()) throw error(start, "a tag cut short");
        if (!isNameChar(mText.charAt(mPosition), true))
            throw error(start, "bad character '" + mText.charAt(mPosition) + "' where an element name was due");
        while (mPosition < mText.length() && isNameChar(mText.charAt(mPosition), false)) ++mPosition;
        return mText.substring(start, mPosition);
    }

    private void expect(char c, String what) throws DecoderException {
        if (mPosition >= mText.length()) throw error(mPosition, what + " cut short");
        if (mText.charAt(mPosition) != c)
            throw error(mPosition, "'" + mText.charAt(mPosition) + "' where '" + c + "' closes " + what);
        ++mPosition;
    }

    private void skipAttribute(String element) throws DecoderException {
        String name = readName();
        skipSpace();
        expect('=', "attribute " + name + " of <" + element + ">");
        skipSpace();
        if (mPosition >= mText.length()) throw error(mPosition, "attribute " + name + " cut short");
        char quote = mText.charAt(mPosition);
        if (quote != '"' && quote != '\'') throw error(mPosition, "attribute " + name + " without quotes");
        int end = mText.indexOf(quote, mPosition + 1);
        if (end < 0) throw error(mPosition, "unclosed value of attribute " + name);
        String value = mText.substring(mPosition + 1, end);
        if (value.indexOf('<') >= 0) throw error(mPosition, "'<' in the value of attribute " + name);
        mPosition = end + 1;
    }

    private String readCharacterData() throws DecoderException {
        StringBuilder text = new StringBuilder();
        while (mPosition < mText.length()) {
            char c = mText.charAt(mPosition);
            if (c == '<') break;
            if (c == '&') {
                readReference(text);
            } else {
                text.append(c);
                ++mPosition;
            }
        }
        return text.toString();
    }

    private void readReference(StringBuilder text) throws DecoderException {
        int start = mPosition;
        int end = mText.indexOf(';', mPosition);
        if (end < 0 || end - start > 32) throw error(start, "'&' that starts no reference");
        String name = mText.substring(start + 1, end);
        mPosition = end + 1;
        switch (name) {
            case "amp": text.append('&'); return;
            case "lt": text.append('<'); return;
            case "gt": text.append('>'); return;
            case "quot": text.append('"'); return;
            case "apos": text.append('\''); return;
            default: break;
        }
        if (name.length() < 2 || name.charAt(0) != '#') throw error(start, "unknown reference &" + name + ";");
        boolean hex = name.charAt(1) == 'x';
        String digits = name.substring(hex ? 2 : 1);
        int code = 0;
        if (digits.isEmpty()) throw error(start, "character reference &" + name + "; without digits");
        for (int i = 0; i < digits.length(); ++i) {
            int d = Character.digit(digits.charAt(i), hex ? 16 : 10);
            if (d < 0 || digits.charAt(i) > 'f') throw error(start, "bad character reference &" + name + ";");
            code = code * (hex ? 16 : 10) + d;
            if (code > 0x10FFFF) throw error(start, "character reference &" + name + "; beyond U+10FFFF");
        }
        if (code == 0 || (code >= 0xD800 && code <= 0xDFFF))
            throw error(start, "character reference &" + name + "; names no character");
        text.appendCodePoint(code);
    }
}
