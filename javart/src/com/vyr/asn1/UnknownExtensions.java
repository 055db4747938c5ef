// The extension additions of a relay-safe value that its type does not know: their
// encodings, in the order received.
package com.vyr.asn1;

import java.util.ArrayList;
import java.util.List;

public final class UnknownExtensions {
    private final List<byte[]> mEncodings;
    private String mRelayID;

    public UnknownExtensions() {
        mEncodings = new ArrayList<>();
    }

    private UnknownExtensions(List<byte[]> encodings) {
        mEncodings = encodings;
    }

    public List<byte[]> encodings() {
        return mEncodings;
    }

    public boolean isEmpty() {
        return mEncodings.isEmpty();
    }

    /** A copy whose list can change apart from this one. */
    public UnknownExtensions copy() {
        UnknownExtensions copy = new UnknownExtensions(new ArrayList<>(mEncodings));
        copy.mRelayID = mRelayID;
        return copy;
    }

    /** Adds the encoding of an unknown extension (null: an absent one) and names the coder
     *  that decoded it (its toString()): only that coder's rules can relay it. */
    public void add(byte[] encoding, String relayID) {
        mEncodings.add(encoding);
        mRelayID = relayID;
    }

    /** The coder that decoded the unknown extensions, or null. */
    public String relayID() {
        return mRelayID;
    }

    public void setRelayID(String relayID) {
        mRelayID = relayID;
    }
}
