// Thrown by generated decoder methods.
package com.vyr.coders;

public class DecoderException extends CoderException {
    private static final long serialVersionUID = 1L;

    public DecoderException(String message) {
        super(message, null);
    }

    public DecoderException(String message, Throwable cause) {
        super(message, cause);
    }

    /** The exception as an DecoderException: itself, or a new one that wraps it. */
    public static DecoderException wrapException(Throwable e) {
        return e instanceof DecoderException ? (DecoderException) e : new DecoderException(String.valueOf(e.getMessage()), e);
    }
}
