// Set values of an extensible type that keep the extension additions they do not know.
package com.vyr.asn1;

import java.util.ArrayList;
import java.util.List;

public class RelaySafeSet extends Set implements RelaySafe {
    protected List<byte[]> mUnknownExtensions = new ArrayList<>();

    public RelaySafeSet() {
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
    public RelaySafeSet clone() {
        RelaySafeSet copy = (RelaySafeSet) super.clone();
        copy.mUnknownExtensions = new ArrayList<>(mUnknownExtensions);
        return copy;
    }
}
