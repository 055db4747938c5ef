// Sequence values of an extensible type that keep the extension additions they do not know.
package com.vyr.asn1;

import java.util.ArrayList;
import java.util.List;

public class RelaySafeSequence extends Sequence implements RelaySafe {
    protected List<byte[]> mUnknownExtensions = new ArrayList<>();

    public RelaySafeSequence() {
    }

    /** The encodings of the unknown extension additions, in the order received. */
    public List<byte[]> getUnknownExtensions() {
        return mUnknownExtensions;
    }

    @Override
    public boolean hasUnknownExtensions() {
        return !mUnknownExtensions.isEmpty();
    }

    @Override
    public RelaySafeSequence clone() {
        RelaySafeSequence copy = (RelaySafeSequence) super.clone();
        copy.mUnknownExtensions = new ArrayList<>(mUnknownExtensions);
        return copy;
    }
}
