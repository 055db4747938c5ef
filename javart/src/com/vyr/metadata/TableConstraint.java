// A table constraint: the information object set (null when unknown) and the index of
// the class field the constrained type refers to.
package com.vyr.metadata;

public class TableConstraint extends Constraints {
    public final Object objectSet;
    public final int fieldIndex;

    public TableConstraint(Object objectSet, int fieldIndex) {
        this.objectSet = objectSet;
        this.fieldIndex = fieldIndex;
    }
}
