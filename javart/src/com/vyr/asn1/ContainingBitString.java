// A BIT STRING with a contents constraint: the contained value, or its encoding.
package com.vyr.asn1;

public class ContainingBitString extends AbstractOpenType {
    public ContainingBitString() {
    }

    public ContainingBitString(AbstractData decoded) {
        super(decoded);
    }

    public ContainingBitString(byte[] encoded) {
        super(encoded);
    }
}
