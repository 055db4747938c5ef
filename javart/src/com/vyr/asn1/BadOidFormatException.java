// Thrown when an object identifier's text is malformed.
package com.vyr.asn1;

public class BadOidFormatException extends AbstractException {
    private static final long serialVersionUID = 1L;

    public BadOidFormatException(String message) {
        super(message);
    }
}
