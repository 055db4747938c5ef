// ENCODED BY the CER rules: {joint-iso-itu-t asn1(1) 2 0}.
package com.vyr.metadata;

public final class EncodedByCER extends EncodedBy {
    public static final EncodedByCER rules = new EncodedByCER();

    private EncodedByCER() {
        super("CER", 2, 1, 2, 0);
    }
}
