// Where in a value an exception arose: the path of components, alternatives and elements
// from the outermost type inwards, added to as the exception passes each level. The
// static descriptors name the kinds of failure that generated checks report, each with a
// code and a text.
package com.vyr.util;

import java.util.ArrayDeque;
import java.util.Deque;

public class ExceptionDescriptor {
    public static final ExceptionDescriptor _singleValue =
            new ExceptionDescriptor(1, "the value is not one of the values the single-value constraint permits");
    public static final ExceptionDescriptor _valueRange =
            new ExceptionDescriptor(2, "the value lies outside the range the value-range constraint permits");
    public static final ExceptionDescriptor _sizeConstraint =
            new ExceptionDescriptor(3, "the size lies outside the range the size constraint permits");
    public static final ExceptionDescriptor _permittedAlphabet =
            new ExceptionDescriptor(4, "the value holds a character that the permitted alphabet excludes");
    public static final ExceptionDescriptor _presence_constraint =
            new ExceptionDescriptor(5, "a component that the constraint requires is absent");
    public static final ExceptionDescriptor _absence_constraint =
            new ExceptionDescriptor(6, "a component that the constraint excludes is present");

    private final Deque<String> mPath = new ArrayDeque<>();
    private final int mCode;
    private final String mText;

    public ExceptionDescriptor() {
        this(0, null);
    }

    public ExceptionDescriptor(int code, String text) {
        mCode = code;
        mText = text;
    }

    /** The descriptor's code (0 for a path record). */
    public int getCode() {
        return mCode;
    }

    /** The descriptor's text, or null for a path record. */
    public String getText() {
        return mText;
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
