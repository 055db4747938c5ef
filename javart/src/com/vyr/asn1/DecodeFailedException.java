// Thrown when a decoding failed.
package com.vyr.asn1;

public class DecodeFailedException extends AbstractException {
    private static final long serialVersionUID = 1L;

    public DecodeFailedException(String message) {
        super(message);
    }

    public DecodeFailedException(String message, Throwable cause) {
        super(message, cause);
    }
}
