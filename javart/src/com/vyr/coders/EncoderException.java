// Thrown by generated encoder methods; it collects the path of the value being encoded as
// it passes each level.
package com.vyr.coders;

import com.vyr.util.ExceptionDescriptor;

public class EncoderException extends Exception {
    private static final long serialVersionUID = 1L;
    private final ExceptionDescriptor mContext = new ExceptionDescriptor();

    public EncoderException(String message) {
        super(message);
    }

    public EncoderException(String message, Throwable cause) {
        super(message, cause);
    }

    /** The exception as an EncoderException: itself, or a new one that wraps it. */
    public static EncoderException wrapException(Throwable e) {
        return e instanceof EncoderException ? (EncoderException) e : new EncoderException(String.valueOf(e.getMessage()), e);
    }

    public void appendFieldContext(String component, String type) {
        mContext.appendContext(component, type, -1);
    }

    public void appendElementContext(String type, int index) {
        mContext.appendContext(null, type, index);
    }

    public ExceptionDescriptor getContext() {
        return mContext;
    }
}
