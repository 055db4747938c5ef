// CHOICE values of an extensible type that keep an unknown alternative's encoding.
package com.vyr.asn1;

public class RelaySafeChoice extends Choice implements RelaySafe {
    protected byte[] mUnknownAlternative;

    public RelaySafeChoice() {
    }

    /** The encoding of an alternative that the type does not know, or null. */
    public byte[] getUnknownAlternative() {
        return mUnknownAlternative;
    }

    public void setUnknownAlternative(byte[] encoding) {
        mUnknownAlternative = encoding;
        if (encoding != null) {
            mChosenFlag = 0;
            mChosenValue = null;
        }
    }

    @Override
    public boolean hasUnknownExtensions() {
        return mUnknownAlternative != null;
    }
}
