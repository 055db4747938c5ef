// The descriptor of a SET or SEQUENCE component: also its DEFAULT value.
package com.vyr.metadata;

public class SequenceFieldInfo extends FieldInfo {
    /** The DEFAULT value, or null. */
    public final Object defaultValue;

    public SequenceFieldInfo(TypeInfoRef type, String name, int index, int flags, Object defaultValue) {
        super(type, name, index, flags);
        this.defaultValue = defaultValue;
    }
}
