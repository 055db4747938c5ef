// ENCODED BY the DER rules: {joint-iso-itu-t asn1(1) 2 1}.
package com.vyr.metadata;

public final class EncodedByDER extends EncodedBy {
    public static final EncodedByDER rules = new EncodedByDER();

    private EncodedByDER() {
        super("DER", 2, 1, 2, 1);
    }
}
