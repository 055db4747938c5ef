// Thrown by generated encoder methods.
package com.vyr.coders;

import com.vyr.util.ExceptionDescriptor;

public class EncoderException extends CoderException {
    private static final long serialVersionUID = 1L;

    public EncoderException(String message) {
        super(message, null);
    }

    public EncoderException(String message, Throwable cause) {
        super(message, cause);
    }

    public EncoderException(ExceptionDescriptor descriptor, String info) {
        super(descriptor, info, null);
    }

    public EncoderException(ExceptionDescriptor descriptor, String info, String detail) {
        super(descriptor, info, detail);
    }

    /** A failure about a number of the value, such as the chosen flag of a CHOICE. */
    public EncoderException(ExceptionDescriptor descriptor, String info, int number) {
        super(descriptor, info, Integer.toString(number));
    }

    /** The exception as an EncoderException: itself, or a new one that wraps it. */
    public static EncoderException wrapException(Throwable e) {
        if (e instanceof EncoderException) return (EncoderException) e;
        return new EncoderException(String.valueOf(e instanceof CoderException ? e.getMessage() : e), e);
    }
}
