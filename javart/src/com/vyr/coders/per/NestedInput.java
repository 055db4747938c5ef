// The stream that extension additions and automatically decoded open types are read from: the
// first read of a wrapped value takes its open type (a general length determinant and that many
// octets) from the enclosing stream, and the value can read no further than its end.
// PerCoder.completeWrappedEncoding ends the value: octets it left unread are skipped.
package com.vyr.coders.per;

import com.vyr.coders.DecoderException;
import com.vyr.coders.InputBitStream;

final class NestedInput extends InputBitStream {
    private final InputBitStream mParent;
    private final PerCoder mCoder;
    private InputBitStream mCurrent; // the open type of the value being read
    private boolean mClosed;

    NestedInput(InputBitStream parent, PerCoder coder) throws DecoderException {
        super(new byte[0]);
        if (parent == null) throw new IllegalArgumentException("a nested stream needs the stream it reads from");
        mParent = parent;
        mCoder = coder;
        coder.enterNesting();
    }

    private InputBitStream current() throws DecoderException {
        if (mCurrent == null) mCurrent = new InputBitStream(mCoder.decodeOctetsFragmented(mParent));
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

    @Override
    public long position() {
        return mCurrent == null ? 0 : mCurrent.position();
    }

    @Override
    public long bitsLeft() {
        return mCurrent == null ? 0 : mCurrent.bitsLeft();
    }

    /** Ends the value being read (reading its open type first when the value read nothing). */
    void complete() throws DecoderException {
        current();
        mCurrent = null;
    }

    @Override
    public void close() {
        if (!mClosed) mCoder.leaveNesting();
        mClosed = true;
    }
}
