// ENCODED BY the PERAligned rules: {joint-iso-itu-t asn1(1) 3 0 0}.
package com.vyr.metadata;

public final class EncodedByPERAligned extends EncodedBy {
    public static final EncodedByPERAligned rules = new EncodedByPERAligned();

    private EncodedByPERAligned() {
        super("PERAligned", 2, 1, 3, 0, 0);
    }
}
