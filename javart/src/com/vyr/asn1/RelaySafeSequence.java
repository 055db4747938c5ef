// Sequence values of an extensible type that keep the extension additions they do not know.
package com.vyr.asn1;

public class RelaySafeSequence extends Sequence implements RelaySafe {
    protected UnknownExtensions mUnknownExtensions = new UnknownExtensions();

    public RelaySafeSequence() {
    }

    public UnknownExtensions getUnknownExtensions() {
        return mUnknownExtensions;
    }

    @Override
    public boolean hasUnknownExtensions() {
        return !mUnknownExtensions.isEmpty();
    }

    @Override
    public RelaySafeSequence clone() {
        RelaySafeSequence copy = (RelaySafeSequence) super.clone();
        copy.mUnknownExtensions = mUnknownExtensions.copy();
        return copy;
    }
}
