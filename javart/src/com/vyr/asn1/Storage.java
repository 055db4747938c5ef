// Outside storage of a large value: its contents are kept away from the Java heap (in
// memory here; a storage manager may provide other places).
package com.vyr.asn1;

public interface Storage {
    /** The number of items (octets, characters or objects) held. */
    long size();

    /** Empties the storage. */
    void clear() throws StorageException;
}
