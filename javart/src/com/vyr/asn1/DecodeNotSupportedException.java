// Thrown when a decoding is not supported.
package com.vyr.asn1;

public class DecodeNotSupportedException extends AbstractException {
    private static final long serialVersionUID = 1L;

    public DecodeNotSupportedException(String message) {
        super(message);
    }

    public DecodeNotSupportedException(String message, Throwable cause) {
        super(message, cause);
    }
}
