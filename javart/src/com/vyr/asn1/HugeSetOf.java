// SET OF values whose elements are kept in outside storage.
package com.vyr.asn1;

public class HugeSetOf extends SetOf {
    protected ObjectStorage mStorage;

    public HugeSetOf() {
    }

    public HugeSetOf(ObjectStorage storage) {
        mStorage = storage;
    }

    public ObjectStorage getStorage() {
        return mStorage;
    }

    /** The storage of the elements emptied for a decoder to fill: the list's own, or a new one. */
    public ObjectStorage emptiedStorage() {
        if (mStorage == null)
            mStorage = new ObjectStorage();
        else
            mStorage.clear();
        return mStorage;
    }
}
