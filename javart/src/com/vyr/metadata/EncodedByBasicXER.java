// ENCODED BY the BasicXER rules: {joint-iso-itu-t asn1(1) 5 0}.
package com.vyr.metadata;

public final class EncodedByBasicXER extends EncodedBy {
    public static final EncodedByBasicXER rules = new EncodedByBasicXER();

    private EncodedByBasicXER() {
        super("BasicXER", 2, 1, 5, 0);
    }
}
