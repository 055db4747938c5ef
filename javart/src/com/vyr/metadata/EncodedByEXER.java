// ENCODED BY the EXER rules: {joint-iso-itu-t asn1(1) 5 2}.
package com.vyr.metadata;

public final class EncodedByEXER extends EncodedBy {
    public static final EncodedByEXER rules = new EncodedByEXER();

    private EncodedByEXER() {
        super("EXER", 2, 1, 5, 2);
    }
}
