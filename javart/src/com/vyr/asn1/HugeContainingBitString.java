// A contents-constrained BIT STRING whose encoding is kept in outside storage.
package com.vyr.asn1;

public class HugeContainingBitString extends ContainingBitString {
    protected ByteStorage mStorage;

    public HugeContainingBitString() {
    }

    public HugeContainingBitString(ByteStorage encoded) {
        mStorage = encoded;
    }

    public ByteStorage getStorage() {
        return mStorage;
    }
}
