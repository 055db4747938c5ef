// An index of the objects of an information object set by the value of one unique field.
package com.vyr.asn1;

public interface Index {
    void put(Object key, InfoObject object);

    InfoObject get(Object key);
}
