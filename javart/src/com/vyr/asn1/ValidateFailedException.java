// Thrown when a value breaks a constraint: the descriptor of the broken kind of
// constraint, a message, and the path of components, alternatives and elements from the
// outermost value to the one that failed, which the checks add to as the exception
// passes each level on its way out.
package com.vyr.asn1;

import com.vyr.util.ExceptionDescriptor;
import java.util.ArrayDeque;
import java.util.Deque;

public class ValidateFailedException extends AbstractException {
    private static final long serialVersionUID = 1L;

    private final ExceptionDescriptor mDescriptor;
    private final String mText;
    private final Deque<String> mPath = new ArrayDeque<>();

    public ValidateFailedException(String message) {
        super(message);
        mDescriptor = null;
        mText = message;
    }

    public ValidateFailedException(String message, Throwable cause) {
        super(message, cause);
        mDescriptor = null;
        mText = message;
    }

    /** A failed check of the kind the descriptor names; `detail` and `message` may be null. */
    public ValidateFailedException(ExceptionDescriptor descriptor, String detail, String message) {
        super(descriptor != null ? descriptor.getText() : "constraint violated");
        mDescriptor = descriptor;
        mText = message != null ? message : detail;
    }

    /** The descriptor of the broken constraint, or null. */
    public ExceptionDescriptor getDescriptor() {
        return mDescriptor;
    }

    /** Adds the component that the exception leaves: its name and its type's name. */
    public void appendFieldContext(String field, String type) {
        mPath.addFirst(step(field, type, -2));
    }

    /** Adds the element or alternative that the exception leaves (index -2 or below for none). */
    public void appendElementContext(String alternative, String type, int index) {
        mPath.addFirst(step(alternative, type, index));
    }

    /** The path, outermost level first, separated by ", " ("" at the level that failed). */
    public String getPath() {
        return String.join(", ", mPath);
    }

    @Override
    public String getMessage() {
        StringBuilder text = new StringBuilder(super.getMessage());
        if (mText != null && !mText.equals(super.getMessage())) text.append(": ").append(mText);
        if (!mPath.isEmpty()) text.append(" (at ").append(getPath()).append(')');
        return text.toString();
    }

    private static String step(String name, String type, int index) {
        StringBuilder text = new StringBuilder();
        if (name != null) text.append(name);
        if (index >= 0) text.append('[').append(index).append(']');
        if (type != null) text.append(text.length() > 0 ? " " : "").append('(').append(type).append(')');
        return text.toString();
    }
}
