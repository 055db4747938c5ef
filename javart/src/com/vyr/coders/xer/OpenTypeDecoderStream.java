// A reader over another reader that keeps the text read since the last reset(), or since
// an element's start tag: the decoder of a relay-safe type reads an unknown extension
// element through it and keeps its text.
package com.vyr.coders.xer;

import com.vyr.coders.DecoderException;

public class OpenTypeDecoderStream extends XerReader {
    private final XerReader mOuter;
    private int mMark;
    private byte[] mSaved;

    public OpenTypeDecoderStream(XerReader outer) {
        super("");
        if (outer == null) throw new IllegalArgumentException("no reader to wrap");
        mOuter = outer;
        mMark = outer.position();
    }

    @Override
    public Token next() throws DecoderException {
        return mOuter.next();
    }

    @Override
    public void pushBack(Token token) {
        mOuter.pushBack(token);
    }

    @Override
    public int position() {
        return mOuter.position();
    }

    @Override
    public boolean atEnd() {
        return mOuter.atEnd();
    }

    @Override
    public String text(int from, int to) {
        return mOuter.text(from, to);
    }

    /** Starts keeping text at the current position. */
    public void reset() {
        mMark = mOuter.position();
    }

    /** Keeps the text read since the last reset for getSavedBytes(). */
    public void save() {
        mSaved = kept().getBytes(java.nio.charset.StandardCharsets.UTF_8);
    }

    /** Keeps the text from the offset (an element's start tag) up to here for getSavedBytes(). */
    public void save(int from) {
        int to = mOuter.position();
        if (from < 0 || from > to) throw new IllegalArgumentException("no text between " + from + " and " + to);
        mSaved = mOuter.text(from, to).getBytes(java.nio.charset.StandardCharsets.UTF_8);
    }

    /** The UTF-8 text kept by the last save (an unknown extension element), or null. */
    public byte[] getSavedBytes() {
        return mSaved;
    }

    /** The text read since the last reset, white space at its ends left out. */
    public String kept() {
        return mOuter.text(mMark, mOuter.position()).trim();
    }
}
