// Thrown by generated decoder methods.
package com.vyr.coders;

import com.vyr.util.ExceptionDescriptor;

public class DecoderException extends CoderException {
    private static final long serialVersionUID = 1L;

    public DecoderException(String message) {
        super(message, null);
    }

    public DecoderException(String message, Throwable cause) {
        super(message, cause);
    }

    public DecoderException(ExceptionDescriptor descriptor, String info) {
        super(descriptor, info, null);
    }

    public DecoderException(ExceptionDescriptor descriptor, String info, String detail) {
        super(descriptor, info, detail);
    }

    /** The exception with a whole number as its detail (an unknown tag, a count beyond a limit). */
    public DecoderException(ExceptionDescriptor descriptor, String info, long detail) {
        super(descriptor, info, Long.toString(detail));
    }

    /** The exception as an DecoderException: itself, or a new one that wraps it. */
    public static DecoderException wrapException(Throwable e) {
        if (e instanceof DecoderException) return (DecoderException) e;
        return new DecoderException(String.valueOf(e instanceof CoderException ? e.getMessage() : e), e);
    }
}
