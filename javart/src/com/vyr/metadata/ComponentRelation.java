// One reference of a component relation: the index of the object class field compared
// with the component, the component, and 1 for an absolute, 0 for a relative reference.
package com.vyr.metadata;

public class ComponentRelation {
    public final int classField;
    public final FieldInfoRef field;
    public final int absolute;

    public ComponentRelation(int classField, FieldInfoRef field, int absolute) {
        this.classField = classField;
        this.field = field;
        this.absolute = absolute;
    }
}
