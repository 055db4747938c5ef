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
}
