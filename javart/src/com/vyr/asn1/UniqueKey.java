// An information object class with a unique field: its objects answer their key.
package com.vyr.asn1;

public interface UniqueKey<K> {
    K getUniqueKey();
}
