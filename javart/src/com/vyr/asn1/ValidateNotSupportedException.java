// Thrown when a validation is not supported.
package com.vyr.asn1;

public class ValidateNotSupportedException extends AbstractException {
    private static final long serialVersionUID = 1L;

    public ValidateNotSupportedException(String message) {
        super(message);
    }

    public ValidateNotSupportedException(String message, Throwable cause) {
        super(message, cause);
    }
}
