// ENCODED BY the CanonicalOER rules: {joint-iso-itu-t asn1(1) 6 1}.
package com.vyr.metadata;

public final class EncodedByCanonicalOER extends EncodedBy {
    public static final EncodedByCanonicalOER rules = new EncodedByCanonicalOER();

    private EncodedByCanonicalOER() {
        super("CanonicalOER", 2, 1, 6, 1);
    }
}
