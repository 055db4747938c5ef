// A type constraint on an open type.
package com.vyr.metadata;

public class TypeConstraint extends Constraints {
    public final TypeInfoRef type;

    public TypeConstraint(TypeInfoRef type) {
        this.type = type;
    }
}
