// Thrown when an encoding failed.
package com.vyr.asn1;

public class EncodeFailedException extends AbstractException {
    private static final long serialVersionUID = 1L;

    public EncodeFailedException(String message) {
        super(message);
    }

    public EncodeFailedException(String message, Throwable cause) {
        super(message, cause);
    }
}
