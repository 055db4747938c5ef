// Thrown when a storage could not be read or written.
package com.vyr.asn1;

public class StorageException extends AbstractException {
    private static final long serialVersionUID = 1L;

    public StorageException(String message) {
        super(message);
    }

    public StorageException(String message, Throwable cause) {
        super(message, cause);
    }
}
