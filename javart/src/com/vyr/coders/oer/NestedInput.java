// The stream that the extension additions of an OER SEQUENCE or SET are read from: the first
// read of an addition takes its open type (a length determinant and that many octets) from the
// enclosing stream, and the addition can read no further than its end. OerCoder.
// completeWrappedEncoding ends the addition: octets it left unread are skipped, except under
// canonical OER, where an open type holds exactly its value.
package com.vyr.coders.oer;

import com.vyr.coders.DecoderException;
import com.vyr.coders.InputBitStream;

final class NestedInput extends InputBitStream {
    private final InputBitStream mParent;
    private final OerCoder mCoder;
    private InputBitStream mCurrent; // the open type of the addition being read
    private int mLength;

    NestedInput(InputBitStream parent, OerCoder coder) {
        super(new byte[0]);
        if (parent == null) throw new IllegalArgumentException("a nested stream needs the stream it reads from");
        mParent = parent;
        mCoder = coder;
    }

    private InputBitStream current() throws DecoderException {
        if (mCurrent == null) {
            mLength = mCoder.decodeLength(mParent);
            mCurrent = new InputBitStream(OerCoder.readOctets(mParent, mLength));
        }
        return mCurrent;
    }

    @Override
    public boolean readBit() throws DecoderException {
        return current().readBit();
    }

    @Override
    public void align() {
        if (mCurrent != null) mCurrent.align();
    }

    /** What the open type being read has left; before the first read, the enclosing stream's. */
    @Override
    public long bitsLeft() {
        return mCurrent != null ? mCurrent.bitsLeft() : mParent.bitsLeft();
    }

    @Override
    public long position() {
        return mParent.position();
    }

    /** Ends the addition being read (reading its open type first when the addition read nothing). */
    void complete() throws DecoderException {
        InputBitStream open = current();
        long left = mLength * 8L - open.position();
        mCurrent = null;
        if (left >= 8 && mCoder.isCanonical())
            throw new DecoderException("canonical OER: an extension addition leaves " + left / 8 + " octets of its open type unread");
    }
}
