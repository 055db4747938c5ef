// The stream that a canonical OER SET OF writes its elements into: each element is written
// into it and marked; flushEncodings then writes them into the stream it was made on, in
// ascending order of their octets (a shorter encoding compared as if padded with zero octets),
// the order canonical OER takes from DER.
package com.vyr.coders.oer;

import com.vyr.coders.OutputBitStream;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

public class SetOfEncodings extends OutputBitStream {
    private final OutputBitStream mParent;
    private final List<Long> mMarks = new ArrayList<>(); // bits written when each element was marked

    public SetOfEncodings(OutputBitStream parent, int count) {
        if (parent == null) throw new IllegalArgumentException("a SET OF needs the stream it is written to");
        mParent = parent;
    }

    /** Ends one element: what was written since the last mark. */
    public void markElement() {
        if (bitCount() % 8 != 0) throw new IllegalStateException("an OER element ends inside an octet");
        mMarks.add(bitCount());
    }

    /** Writes the marked elements, sorted, into the stream the SET OF goes to. */
    public void flushEncodings() {
        byte[] all = toByteArray();
        List<byte[]> elements = new ArrayList<>(mMarks.size());
        int previous = 0;
        for (long mark : mMarks) {
            int end = (int) (mark / 8);
            elements.add(Arrays.copyOfRange(all, previous, end));
            previous = end;
        }
        elements.sort(SetOfEncodings::compare);
        for (byte[] element : elements)
            for (byte b : element)
                mParent.writeBits(b & 0xFF, 8);
        mMarks.clear();
    }

    static int compare(byte[] a, byte[] b) {
        int n = Math.max(a.length, b.length);
        for (int i = 0; i < n; ++i) {
            int x = i < a.length ? a[i] & 0xFF : 0;
            int y = i < b.length ? b[i] & 0xFF : 0;
            if (x != y) return x - y;
        }
        return Integer.compare(a.length, b.length);
    }
}
