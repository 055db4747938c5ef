// ENCODED BY the CanonicalXER rules: {joint-iso-itu-t asn1(1) 5 1}.
package com.vyr.metadata;

public final class EncodedByCanonicalXER extends EncodedBy {
    public static final EncodedByCanonicalXER rules = new EncodedByCanonicalXER();

    private EncodedByCanonicalXER() {
        super("CanonicalXER", 2, 1, 5, 1);
    }
}
