// Thrown when the text of an object identifier cannot be read.
package com.vyr.asn1;

public class BadObjectIdentifierException extends AbstractException {
    private static final long serialVersionUID = 1L;

    public BadObjectIdentifierException(String message) {
        super(message);
    }
}
