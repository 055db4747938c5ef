// The writer of the elements of a SET OF under canonical XER: each element's text is kept
// apart (markElement closes one), and flush() writes them into the enclosing writer sorted
// as X.693 orders them: by their UTF-8 octets compared as octet strings, the shorter one
// taken as padded with zero octets at its end.
package com.vyr.coders.xer;

import com.vyr.coders.EncoderException;
import java.io.ByteArrayOutputStream;
import java.util.ArrayList;
import java.util.List;

public class SetOfEncodings extends XerWriter {
    private final XerWriter mParent;
    private final boolean mWrapped;
    private final List<byte[]> mElements;

    /** wrapped is 1 when each element stands in a wrapper element of its own, else 0. */
    public SetOfEncodings(XerWriter parent, int count, int wrapped) {
        super(new ByteArrayOutputStream());
        if (parent == null) throw new IllegalArgumentException("no writer for the SET OF");
        mParent = parent;
        mWrapped = wrapped != 0;
        mElements = new ArrayList<>(Math.max(0, Math.min(count, 1 << 16)));
    }

    public boolean isWrapped() {
        return mWrapped;
    }

    /** The text written since the last mark is one element. */
    public void markElement() throws EncoderException {
        super.flush();   // the writer's own flush: gathered text into this stream's buffer
        ByteArrayOutputStream buffer = (ByteArrayOutputStream) mSink;
        mElements.add(buffer.toByteArray());
        buffer.reset();
    }

    static int compare(byte[] a, byte[] b) {
        int n = Math.max(a.length, b.length);
        for (int i = 0; i < n; ++i) {
            int x = i < a.length ? a[i] & 0xFF : 0;
            int y = i < b.length ? b[i] & 0xFF : 0;
            if (x != y) return x - y;
        }
        return 0;
    }

    /** Writes the elements in their order into the enclosing writer. */
    @Override
    public void flush() throws EncoderException {
        super.flush();
        if (((ByteArrayOutputStream) mSink).size() != 0) markElement();
        mElements.sort(SetOfEncodings::compare);
        for (byte[] element : mElements) mParent.write(element);
        mElements.clear();
    }
}
