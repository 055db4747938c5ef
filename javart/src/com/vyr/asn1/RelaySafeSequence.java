// Sequence values of an extensible type that keep the extension additions they do not know.
package com.vyr.asn1;

public class RelaySafeSequence extends Sequence implements RelaySafe {
    protected UnknownExtensions mUnknownExtensions = new UnknownExtensions();

    public RelaySafeSequence() {
    }

    public UnknownExtensions getUnknownExtensions() {
        return mUnknownExtensions;
    }

    /** The coder (its toString()) that decoded the unknown extensions, or null. */
    public String getRelayID() {
        return mUnknownExtensions.relayID();
    }

    public void setRelayID(String relayID) {
        mUnknownExtensions.setRelayID(relayID);
    }

    /** The number of unknown extension additions kept, absent ones included. */
    public int numberOfUnknownExtensions() {
        return mUnknownExtensions.encodings().size();
    }

    /** The open-type octets of the unknown extension at the index, or null when it is absent. */
    public byte[] getUnknownExtension(int index) {
        return mUnknownExtensions.encodings().get(index);
    }

    public void setUnknownExtension(int index, byte[] encoding) {
        mUnknownExtensions.encodings().set(index, encoding);
    }

    /** Appends an unknown extension; null keeps the place of one that is absent. */
    public void addUnknownExtension(byte[] encoding) {
        mUnknownExtensions.encodings().add(encoding);
    }

    /** Appends an unknown extension and names the coder that decoded it. */
    public void addUnknownExtension(byte[] encoding, String relayID) {
        mUnknownExtensions.add(encoding, relayID);
    }

    public void removeAllUnknownExtensions() {
        mUnknownExtensions.encodings().clear();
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
