// ENCODED BY the BER rules: {joint-iso-itu-t asn1(1) 1}.
package com.vyr.metadata;

public final class EncodedByBER extends EncodedBy {
    public static final EncodedByBER rules = new EncodedByBER();

    private EncodedByBER() {
        super("BER", 2, 1, 1);
    }
}
