// ENCODED BY the PERUnaligned rules: {joint-iso-itu-t asn1(1) 3 0 1}.
package com.vyr.metadata;

public final class EncodedByPERUnaligned extends EncodedBy {
    public static final EncodedByPERUnaligned rules = new EncodedByPERUnaligned();

    private EncodedByPERUnaligned() {
        super("PERUnaligned", 2, 1, 3, 0, 1);
    }
}
