// The stream that the extension additions of an OER SEQUENCE or SET are written into: each
// addition goes out as an open type (X.696 clause 30), its length determinant in front of its
// octets, when OerCoder.completeWrappedEncoding ends it.
package com.vyr.coders.oer;

import com.vyr.coders.OutputBitStream;

final class NestedOutput extends OutputBitStream {
    private final OutputBitStream mParent;
    private int mDone; // octets already sent to the parent

    NestedOutput(OutputBitStream parent) {
        if (parent == null) throw new IllegalArgumentException("a nested stream needs the stream it is written to");
        mParent = parent;
    }

    /** Sends what was written since the last call as one open type; returns the bits of its length. */
    int complete(OerCoder coder) {
        align();
        byte[] all = toByteArray();
        byte[] contents = java.util.Arrays.copyOfRange(all, mDone, all.length);
        mDone = all.length;
        int bits = coder.encodeLength(contents.length, mParent);
        OerCoder.octets(mParent, contents);
        return bits;
    }
}
