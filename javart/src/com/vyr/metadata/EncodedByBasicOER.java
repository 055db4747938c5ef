// ENCODED BY the BasicOER rules: {joint-iso-itu-t asn1(1) 6 0}.
package com.vyr.metadata;

public final class EncodedByBasicOER extends EncodedBy {
    public static final EncodedByBasicOER rules = new EncodedByBasicOER();

    private EncodedByBasicOER() {
        super("BasicOER", 2, 1, 6, 0);
    }
}
