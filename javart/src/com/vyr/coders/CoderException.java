// The base class of the exceptions of generated coder methods: it collects the path of the
// value being coded as the exception passes each level of the value.
package com.vyr.coders;

import com.vyr.util.ExceptionDescriptor;

public abstract class CoderException extends Exception {
    private static final long serialVersionUID = 1L;
    private final ExceptionDescriptor mContext = new ExceptionDescriptor();

    protected CoderException(String message, Throwable cause) {
        super(message, cause);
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
