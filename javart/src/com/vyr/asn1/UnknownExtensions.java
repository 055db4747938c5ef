// The extension additions of a relay-safe value that its type does not know: their
// encodings, in the order received.
package com.vyr.asn1;

import java.util.ArrayList;
import java.util.List;

public final class UnknownExtensions {
    private final List<byte[]> mEncodings;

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
        return new UnknownExtensions(new ArrayList<>(mEncodings));
    }
}
