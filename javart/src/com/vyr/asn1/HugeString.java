// The base class of character strings kept in outside storage.
package com.vyr.asn1;

public abstract class HugeString extends AbstractData {
    protected CharStorage mStorage = new CharStorage();

    protected HugeString() {
    }

    protected HugeString(CharStorage storage) {
        if (storage == null) throw new IllegalArgumentException("a Huge string needs its storage");
        mStorage = storage;
    }

    /** The string of the code points. */
    protected HugeString(int[] value) {
        mStorage = new CharStorage(new String(value, 0, value.length));
    }

    public CharStorage getStorage() {
        return mStorage;
    }

    @Override
    public boolean equals(Object other) {
        return other instanceof HugeString && other.getClass() == getClass()
                && ((HugeString) other).mStorage.toString().equals(mStorage.toString());
    }

    @Override
    public int hashCode() {
        return mStorage.toString().hashCode();
    }
}
