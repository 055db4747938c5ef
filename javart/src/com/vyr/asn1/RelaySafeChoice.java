// CHOICE values of an extensible type that keep an unknown alternative's encoding.
package com.vyr.asn1;

public class RelaySafeChoice extends Choice implements RelaySafe {
    protected byte[] mUnknownAlternative;
    protected String mRelayID;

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

    /** The encoding of the unknown alternative the coders relay, or null. */
    public byte[] getUnknownExtension() {
        return mUnknownAlternative;
    }

    /**
     * Keeps the encoding of an unknown alternative and the coder (its toString()) that
     * decoded it; the decoder has chosen the number past the known alternatives.
     */
    public void addUnknownExtension(byte[] encoding, String relayID) {
        mUnknownAlternative = encoding;
        mRelayID = relayID;
    }

    /** Chooses an alternative that the type does not know: its number among all the
     *  alternatives (beyond the known ones), its open-type octets, and the coder that
     *  decoded them (its toString()), whose rules alone can relay them. */
    public void setUnknownExtension(int chosenFlag, byte[] encoding, String relayID) {
        mChosenFlag = chosenFlag;
        mChosenValue = null;
        mUnknownAlternative = encoding;
        mRelayID = relayID;
    }

    public void removeAllUnknownExtensions() {
        mUnknownAlternative = null;
    }

    /** The coder (its toString()) that decoded the unknown alternative, or null. */
    public String getRelayID() {
        return mRelayID;
    }

    public void setRelayID(String relayID) {
        mRelayID = relayID;
    }

    @Override
    public boolean hasUnknownExtensions() {
        return mUnknownAlternative != null;
    }
}
