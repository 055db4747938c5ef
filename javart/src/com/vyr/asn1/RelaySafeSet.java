// Set values of an extensible type that keep the extension additions they do not know.
package com.vyr.asn1;

public class RelaySafeSet extends Set implements RelaySafe {
    protected UnknownExtensions mUnknownExtensions = new UnknownExtensions();

    public RelaySafeSet() {
    }

    public UnknownExtensions getUnknownExtensions() {
        return mUnknownExtensions;
    }

    @Override
    public boolean hasUnknownExtensions() {
        return !mUnknownExtensions.isEmpty();
    }

    @Override
    public RelaySafeSet clone() {
        RelaySafeSet copy = (RelaySafeSet) super.clone();
        copy.mUnknownExtensions = mUnknownExtensions.copy();
        return copy;
    }
}
