// Thrown when an encoding is not supported.
package com.vyr.asn1;

public class EncodeNotSupportedException extends AbstractException {
    private static final long serialVersionUID = 1L;

    public EncodeNotSupportedException(String message) {
        super(message);
    }

    public EncodeNotSupportedException(String message, Throwable cause) {
        super(message, cause);
    }
}
