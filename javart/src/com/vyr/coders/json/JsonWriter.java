// Writes JSON text for the generated JSON encoder methods: objects, arrays, keys, separators
// and the strings of RFC 8259, which X.697 uses.
package com.vyr.coders.json;

public class JsonWriter {
    private final StringBuilder mText = new StringBuilder();

    public JsonWriter() {
    }

    /** Text written as it stands (numbers, the text of an open type's value). */
    public void write(String text) {
        mText.append(text);
    }

    public void beginObject() {
        mText.append('{');
    }

    public void endObject() {
        mText.append('}');
    }

    public void beginArray() {
        mText.append('[');
    }

    public void endArray() {
        mText.append(']');
    }

    public void writeSeparator() {
        mText.append(',');
    }

    /** The separator that the state of an encoder holds: nothing while it is null. */
    public void writeSeparator(String separator) {
        if (separator != null) mText.append(separator);
    }

    /** A member's name and the colon after it. */
    public void encodeKey(String name) {
        writeString(name);
        mText.append(':');
    }

    public void writeNull() {
        mText.append("null");
    }

    public void writeBoolean(boolean value) {
        mText.append(value ? "true" : "false");
    }

    /**
     * A JSON string: the quotation mark and the reverse solidus escaped, control characters as
     * \\u escapes; every other character, those beyond U+FFFF included, as itself (the text is
     * UTF-16 here and goes out as UTF-8).
     */
    public void writeString(String value) {
        mText.append('"');
        for (int i = 0; i < value.length(); ++i) {
            char c = value.charAt(i);
            if (c == '"' || c == '\\') mText.append('\\').append(c);
            else if (c < 0x20 || c == 0x7f) mText.append(String.format("\\u%04x", (int) c));
            else mText.append(c);
        }
        mText.append('"');
    }

    /** A string of the types whose characters are octets (every character at most U+00FF). */
    public void encodeOctetString(String value) throws com.vyr.coders.EncoderException {
        if (value == null) throw new com.vyr.coders.EncoderException("a character string without a value");
        for (int i = 0; i < value.length(); ++i)
            if (value.charAt(i) > 0xFF)
                throw new com.vyr.coders.EncoderException("the character U+" + Integer.toHexString(value.charAt(i)).toUpperCase()
                        + " is no octet of an 8-bit string");
        writeString(value);
    }

    /** The first size octets of an OCTET STRING as a string of hexadecimal digits. */
    public void encodeOctetString(byte[] value, int size) throws com.vyr.coders.EncoderException {
        if (value == null) throw new com.vyr.coders.EncoderException("an OCTET STRING without a value");
        if (size < 0 || size > value.length)
            throw new com.vyr.coders.EncoderException("an OCTET STRING of " + size + " octets in " + value.length);
        writeString(JsonCoder.hex(value, size));
    }

    public void flush() {
    }

    public byte[] toByteArray() {
        return mText.toString().getBytes(java.nio.charset.StandardCharsets.UTF_8);
    }

    @Override
    public String toString() {
        return mText.toString();
    }
}
