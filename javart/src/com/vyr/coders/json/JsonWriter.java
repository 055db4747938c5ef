// Writes JSON text for the generated JSON encoder methods.
package com.vyr.coders.json;

public class JsonWriter {
    private final StringBuilder mText = new StringBuilder();

    public JsonWriter() {
    }

    public void write(String text) {
        mText.append(text);
    }

    /** A JSON string with the escapes of RFC 8259. */
    public void writeString(String value) {
        mText.append('"');
        for (int i = 0; i < value.length(); ++i) {
            char c = value.charAt(i);
            if (c == '"' || c == '\\') mText.append('\\').append(c);
            else if (c < 0x20) mText.append(String.format("\\u%04x", (int) c));
            else mText.append(c);
        }
        mText.append('"');
    }

    @Override
    public String toString() {
        return mText.toString();
    }
}
