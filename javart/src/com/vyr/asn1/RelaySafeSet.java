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

    /** The number of unknown extension additions kept, absent ones included. */
    public int numberOfUnknownExtensions() {
        return mUnknownExtensions.encodings().size();
    }

    /** The open-type octets of the unknown extension at the index, or null when it is absent. */
    public byte[] getUnknownExtension(int index) {
        return mUnknownExtensions.encodings().get(index);
    }

    public void addUnknownExtension(byte[] encoding, String relayID) {
        mUnknownExtensions.add(encoding, relayID);
    }

    /** The coder that decoded the unknown extensions (its toString()), or null. */
    public String getRelayID() {
        return mUnknownExtensions.relayID();
    }

    @Override
    public RelaySafeSet clone() {
        RelaySafeSet copy = (RelaySafeSet) super.clone();
        copy.mUnknownExtensions = mUnknownExtensions.copy();
        return copy;
    }
}
