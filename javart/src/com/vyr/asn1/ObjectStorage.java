// Values kept in outside storage (the elements of HugeSetOf and HugeSequenceOf).
package com.vyr.asn1;

import java.util.ArrayList;
import java.util.List;

public class ObjectStorage implements Storage {
    private final List<AbstractData> mObjects = new ArrayList<>();

    public ObjectStorage() {
    }

    public void add(AbstractData value) {
        mObjects.add(value);
    }

    public AbstractData get(int index) {
        return mObjects.get(index);
    }

    @Override
    public long size() {
        return mObjects.size();
    }

    @Override
    public void clear() {
        mObjects.clear();
    }
}
