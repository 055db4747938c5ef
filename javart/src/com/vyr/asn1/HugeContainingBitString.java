// A contents-constrained BIT STRING whose encoding is kept in outside storage.
package com.vyr.asn1;

public class HugeContainingBitString extends ContainingBitString {
    protected ByteStorage mStorage;
    protected long mStorageBits;

    public HugeContainingBitString() {
    }

    public HugeContainingBitString(ByteStorage encoded) {
        this(encoded, encoded.size() * 8);
    }

    public HugeContainingBitString(ByteStorage encoded, long sigBits) {
        if (sigBits < 0 || sigBits > encoded.size() * 8)
            throw new IllegalArgumentException(sigBits + " significant bits do not fit " + encoded.size() + " octets");
        mStorage = encoded;
        mStorageBits = sigBits;
    }

    public HugeContainingBitString(AbstractData decoded) {
        super(decoded);
    }

    public ByteStorage getStorage() {
        return mStorage;
    }

    /** The number of bits of the encoding in the storage. */
    public long getStorageSize() {
        return mStorageBits;
    }
}
