// Thrown by generated encoder methods.
package com.vyr.coders;

public class EncoderException extends CoderException {
    private static final long serialVersionUID = 1L;

    public EncoderException(String message) {
        super(message, null);
    }

    public EncoderException(String message, Throwable cause) {
        super(message, cause);
    }

    /** The exception as an EncoderException: itself, or a new one that wraps it. */
    public static EncoderException wrapException(Throwable e) {
        return e instanceof EncoderException ? (EncoderException) e : new EncoderException(String.valueOf(e.getMessage()), e);
    }
}
