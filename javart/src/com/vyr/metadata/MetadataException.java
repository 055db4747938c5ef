// Thrown when the metadata of a generated class is inconsistent.
package com.vyr.metadata;

public class MetadataException extends RuntimeException {
    private static final long serialVersionUID = 1L;

    public MetadataException(String message) {
        super(message);
    }
}
