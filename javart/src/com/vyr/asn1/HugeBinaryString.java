// The base class of binary values kept in outside storage.
package com.vyr.asn1;

public abstract class HugeBinaryString extends AbstractData {
    protected ByteStorage mStorage = new ByteStorage();

    protected HugeBinaryString() {
    }

    protected HugeBinaryString(ByteStorage storage) {
        if (storage == null) throw new IllegalArgumentException("a Huge value needs its storage");
        mStorage = storage;
    }

    public ByteStorage getStorage() {
        return mStorage;
    }

    @Override
    public boolean equals(Object other) {
        return other instanceof HugeBinaryString && other.getClass() == getClass()
                && java.util.Arrays.equals(((HugeBinaryString) other).mStorage.toByteArray(), mStorage.toByteArray());
    }

    @Override
    public int hashCode() {
        return java.util.Arrays.hashCode(mStorage.toByteArray());
    }
}
