// The output that a DER SET OF writes its elements into: each element is written into this
// stream and marked; flush() then writes them into the enclosing output in the order X.690
// 11.6 requires, ascending as octet strings, a shorter encoding compared as if padded with
// trailing zero octets.
package com.vyr.coders.der;

import com.vyr.coders.ber.EncoderOutput;
import com.vyr.coders.ber.VYRRevOutputStream;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

public class SetOfEncodings extends EncoderOutput {
    private final VYRRevOutputStream mParent;
    private final List<Integer> mMarks; // the size written when each element was marked

    /** The stream for the elements of a SET OF that goes to parent; count is a size hint. */
    public SetOfEncodings(VYRRevOutputStream parent, int count) {
        if (parent == null) throw new IllegalArgumentException("a SET OF needs the output it is written to");
        mParent = parent;
        mMarks = new ArrayList<>(Math.max(0, Math.min(count, 1024)));
    }

    /** Ends the encoding of one element: what was written since the last mark. */
    public void markElement() {
        mMarks.add(size());
    }

    /** Writes the marked elements, sorted, into the enclosing output; returns their octets. */
    public int flush() {
        byte[] all = toByteArray();
        int total = all.length;
        List<byte[]> elements = new ArrayList<>(mMarks.size());
        int previous = 0;
        for (int mark : mMarks) {
            // written backwards: the element marked k-th sits just in front of the k-1 before it
            elements.add(Arrays.copyOfRange(all, total - mark, total - previous));
            previous = mark;
        }
        elements.sort(SetOfEncodings::compare);
        int written = 0;
        for (int i = elements.size() - 1; i >= 0; --i) // the last written comes first
            written += mParent.write(elements.get(i));
        reset();
        return written;
    }

    @Override
    public void reset() {
        super.reset();
        mMarks.clear();
    }

    /** The DER order of two encodings; equal padded octets put the shorter one first. */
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
