// The field descriptors of a type's components.
package com.vyr.metadata;

public class Fields {
    public final FieldInfo[] fields;

    public Fields(FieldInfo[] fields) {
        this.fields = fields;
    }

    /** The field descriptors; a reference finds them in the descriptor of the type it names. */
    public FieldInfo[] getFields() {
        return fields;
    }
}
