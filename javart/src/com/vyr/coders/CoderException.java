// The base class of the checked exceptions of generated coder methods. An exception
// carries the descriptor of the failure with its details and collects the path of the
// value being coded: as it passes each level on its way out, the generated code adds
// that level (innermost first), so the message shows the path from the outermost type
// inwards ("PersonnelRecord.children[1].givenName").
package com.vyr.coders;

import com.vyr.util.ExceptionDescriptor;
import java.util.ArrayDeque;
import java.util.Deque;

public abstract class CoderException extends Exception {
    private static final long serialVersionUID = 1L;
    private final transient ExceptionDescriptor mDescriptor;
    private final String mInfo;
    private final String mDetail;
    private final Deque<String> mPath = new ArrayDeque<>();
    private String mInnermostType;

    protected CoderException(String message, Throwable cause) {
        super(message, cause);
        mDescriptor = null;
        mInfo = null;
        mDetail = null;
    }

    protected CoderException(ExceptionDescriptor descriptor, String info, String detail) {
        super(descriptor != null ? descriptor.toString() : null);
        mDescriptor = descriptor;
        mInfo = info;
        mDetail = detail;
    }

    /** The descriptor of the failure, or null for a failure described by its text alone. */
    public ExceptionDescriptor getDescriptor() {
        return mDescriptor;
    }

    /** A component of a SET or SEQUENCE, or (component null) the type of a method's value. */
    public void appendFieldContext(String component, String type) {
        add(component != null ? "." + component : type, type);
    }

    /** An element of a list (component null, index -2 when unknown), or an alternative of a CHOICE. */
    public void appendElementContext(String component, String type, int index) {
        if (component != null)
            add("." + component, type);
        else
            add(index >= 0 ? "[" + index + "]" : "[]", type);
    }

    /** An extension of an extensible type: its number, or -1 for an unknown extension. */
    public void appendExtensionContext(String type, int number) {
        add(number >= 0 ? ".<extension " + number + ">" : ".<unknown extension>", type);
    }

    /** The path of the failing value from the outermost level given, or "" when none was added. */
    public String getPath() {
        String path = String.join("", mPath);
        return path.startsWith(".") ? path.substring(1) : path;
    }

    @Override
    public String getMessage() {
        StringBuilder text = new StringBuilder(String.valueOf(super.getMessage()));
        if (mInfo != null) text.append(' ').append(mInfo);
        if (mDetail != null) text.append(": ").append(mDetail);
        if (!mPath.isEmpty()) {
            text.append(" (in ").append(getPath());
            if (mInnermostType != null) text.append(", type ").append(mInnermostType);
            text.append(')');
        }
        return text.toString();
    }

    private void add(String step, String type) {
        if (mPath.isEmpty()) mInnermostType = type;
        mPath.addFirst(step != null ? step : "?");
    }
}
