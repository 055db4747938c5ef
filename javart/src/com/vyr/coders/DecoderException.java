// Thrown by generated decoder methods; it collects the path of the value being decoded as
// it passes each level.
package com.vyr.coders;

import com.vyr.util.ExceptionDescriptor;

public class DecoderException extends Exception {
    private static final long serialVersionUID = 1L;
    private final ExceptionDescriptor mContext = new ExceptionDescriptor();

    public DecoderException(String message) {
        super(message);
    }

    public DecoderException(String message, Throwable cause) {
        super(message, cause);
    }

    /** The exception as an DecoderException: itself, or a new one that wraps it. */
    public static DecoderException wrapException(Throwable e) {
        return e instanceof DecoderException ? (DecoderException) e : new DecoderException(String.valueOf(e.getMessage()), e);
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
