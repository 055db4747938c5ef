// The values of another type (a contained subtype).
package com.vyr.metadata;

public class ContainedConstraint extends Constraints {
    public final TypeInfoRef type;

    public ContainedConstraint(TypeInfoRef type) {
        this.type = type;
    }
}
