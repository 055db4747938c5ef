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
}
