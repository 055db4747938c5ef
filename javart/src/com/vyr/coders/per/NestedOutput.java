// The stream that extension additions and automatically encoded open types are written into:
// what was written since the last completion goes to the parent stream as one open type (a
// general length determinant and the octets of the complete encoding) when
// PerCoder.completeWrappedEncoding ends it.
package com.vyr.coders.per;

import com.vyr.coders.EncoderException;
import com.vyr.coders.OutputBitStream;

final class NestedOutput extends OutputBitStream {
    private final OutputBitStream mParent;
    private int mDone;       // octets already sent to the parent
    private long mDoneBits;  // bits of this stream at the last completion

    NestedOutput(OutputBitStream parent) {
        if (parent == null) throw new IllegalArgumentException("a nested stream needs the stream it is written to");
        mParent = parent;
    }

    /** Sends the part written since the last call; returns the parent's bits less the part's own. */
    int complete(PerCoder coder) throws EncoderException {
        long written = bitCount() - mDoneBits;
        if (written == 0) write(0); // an empty complete encoding is one zero octet
        else align();
        byte[] all = toByteArray();
        byte[] contents = java.util.Arrays.copyOfRange(all, mDone, all.length);
        mDone = all.length;
        mDoneBits = bitCount();
        int bits = coder.encodeOctetsFragmented(contents, mParent);
        return (int) (bits - written);
    }
}
