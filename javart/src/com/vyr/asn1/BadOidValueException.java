// Thrown when an object identifier's arcs are not allowed.
package com.vyr.asn1;

public class BadOidValueException extends AbstractException {
    private static final long serialVersionUID = 1L;

    public BadOidValueException(String message) {
        super(message);
    }
}
