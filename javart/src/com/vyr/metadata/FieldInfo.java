// The descriptor of one component: its type, name, index and flag word.
package com.vyr.metadata;

public class FieldInfo {
    public final TypeInfoRef type;
    /** The ASN.1 name (null without debugging information). */
    public final String name;
    /** The component's index, -1 for a USERFIELD component. */
    public final int index;
    public final int flags;

    public FieldInfo(TypeInfoRef type, String name, int index, int flags) {
        this.type = type;
        this.name = name;
        this.index = index;
        this.flags = flags;
    }
}
