// Makes the storages of Huge values; the default manager keeps them in memory.
package com.vyr.asn1;

public class StorageManager {
    private static StorageManager current = new StorageManager();

    protected StorageManager() {
    }

    public static StorageManager getStorageManager() {
        return current;
    }

    public static void setStorageManager(StorageManager manager) {
        if (manager == null) throw new IllegalArgumentException("a storage manager is needed");
        current = manager;
    }

    public ByteStorage allocateByteStorage() {
        return new ByteStorage();
    }

    public CharStorage allocateCharStorage() {
        return new CharStorage();
    }

    public ObjectStorage allocateObjectStorage() {
        return new ObjectStorage();
    }
}
