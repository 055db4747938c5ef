// Where in a value an exception arose: the path of components, alternatives and elements
// from the outermost type inwards, added to as the exception passes each level.
package com.vyr.util;

import java.util.ArrayDeque;
import java.util.Deque;

public class ExceptionDescriptor {
    private final Deque<String> mPath = new ArrayDeque<>();

    public ExceptionDescriptor() {
    }

    /** Adds the level that the exception is leaving (an inner level comes first). */
    public void appendContext(String component, String type, int index) {
        StringBuilder step = new StringBuilder();
        if (component != null) step.append(component);
        if (index >= 0) step.append('[').append(index).append(']');
        if (type != null) step.append(" (").append(type).append(')');
        mPath.addFirst(step.toString());
    }

    /** The path, outermost level first, separated by ", ". */
    @Override
    public String toString() {
        return String.join(", ", mPath);
    }
}
