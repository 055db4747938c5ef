// The error that code generated for the micro edition throws for a broken invariant (the
// micro edition's java.lang has no InternalError with a message).
package com.vyr.cldc;

public class InternalError extends RuntimeException {
    private static final long serialVersionUID = 1L;

    public InternalError(String message) {
        super(message);
    }
}
