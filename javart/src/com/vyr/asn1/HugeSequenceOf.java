// SEQUENCE OF values whose elements are kept in outside storage.
package com.vyr.asn1;

public class HugeSequenceOf extends SequenceOf {
    protected ObjectStorage mStorage;

    public HugeSequenceOf() {
    }

    public HugeSequenceOf(ObjectStorage storage) {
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
