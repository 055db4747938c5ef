// An internal error of the run-time on platforms whose class library has no
// java.lang.InternalError.
package com.vyr.cldc;

public class InternalError extends RuntimeException {
    public InternalError() {
        super();
    }

    public InternalError(String message) {
        super(message);
    }
}
