// The index that a hash map keeps.
package com.vyr.asn1;

import java.util.HashMap;
import java.util.Map;

public class DefaultIndex implements Index {
    private final Map<Object, InfoObject> mObjects = new HashMap<>();

    @Override
    public void put(Object key, InfoObject object) {
        mObjects.put(key, object);
    }

    @Override
    public InfoObject get(Object key) {
        return mObjects.get(key);
    }
}
