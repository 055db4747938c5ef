// Characters kept in outside storage (the Huge string classes).
package com.vyr.asn1;

public class CharStorage implements Storage {
    private final StringBuilder mChars = new StringBuilder();

    public CharStorage() {
    }

    public CharStorage(String contents) {
        mChars.append(contents);
    }

    public void append(CharSequence text) {
        mChars.append(text);
    }

    @Override
    public String toString() {
        return mChars.toString();
    }

    @Override
    public long size() {
        return mChars.length();
    }

    @Override
    public void clear() {
        mChars.setLength(0);
    }
}
