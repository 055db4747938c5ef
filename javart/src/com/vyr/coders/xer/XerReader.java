// Reads XML text for the generated XER decoder methods.
package com.vyr.coders.xer;

public class XerReader {
    private final String mText;
    private int mPosition;

    public XerReader(String text) {
        if (text == null) throw new IllegalArgumentException("no text to read");
        mText = text;
    }

    public int position() {
        return mPosition;
    }

    public boolean atEnd() {
        return mPosition >= mText.length();
    }
}
