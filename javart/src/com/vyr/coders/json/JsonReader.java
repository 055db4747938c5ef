// Reads JSON text for the generated JSON decoder methods.
package com.vyr.coders.json;

public class JsonReader {
    private final String mText;
    private int mPosition;

    public JsonReader(String text) {
        if (text == null) throw new IllegalArgumentException("no text to read");
        mText = text;
    }

    /** The next character that is not white space, without reading it; -1 at the end. */
    public int peek() {
        while (mPosition < mText.length() && Character.isWhitespace(mText.charAt(mPosition)))
            ++mPosition;
        return mPosition < mText.length() ? mText.charAt(mPosition) : -1;
    }

    public int position() {
        return mPosition;
    }
}
