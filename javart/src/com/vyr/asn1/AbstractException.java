// The base class of the library's checked exceptions.
package com.vyr.asn1;

public abstract class AbstractException extends Exception {
    private static final long serialVersionUID = 1L;

    protected AbstractException(String message) {
        super(message);
    }

    protected AbstractException(String message, Throwable cause) {
        super(message, cause);
    }
}
