// An information object set of a class with a unique key, kept in key order of arrival
// and found by key.
package com.vyr.asn1;

import java.util.HashMap;
import java.util.Map;

public class InfoObjectHashSet<K, O extends InfoObject> extends InfoObjectSet<O> {
    private final Map<K, O> mByKey = new HashMap<>();

    public InfoObjectHashSet() {
    }

    @SuppressWarnings("unchecked")
    public InfoObjectHashSet(O[] objects, int flags, String modname, String osetname) {
        super(objects, flags, modname, osetname);
        for (O object : elements)
            if (object instanceof UniqueKey) mByKey.put(((UniqueKey<K>) object).getUniqueKey(), object);
    }

    /** The object whose unique field holds the key, null when none does. */
    public O getObject(K key) {
        return mByKey.get(key);
    }

    /** Adds an object to an extensible set; it is found by its key from then on. */
    @Override
    @SuppressWarnings("unchecked")
    public void add(O object) {
        super.add(object);
        if (object instanceof UniqueKey) mByKey.put(((UniqueKey<K>) object).getUniqueKey(), object);
    }
}
