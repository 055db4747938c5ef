// Thrown when a value breaks a constraint.
package com.vyr.asn1;

public class ValidateFailedException extends AbstractException {
    private static final long serialVersionUID = 1L;

    public ValidateFailedException(String message) {
        super(message);
    }

    public ValidateFailedException(String message, Throwable cause) {
        super(message, cause);
    }
}
