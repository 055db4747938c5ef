// A user-defined constraint (CONSTRAINED BY): the object of the user's class that checks
// it, named after the constraint's checking function.
package com.vyr.metadata;

public class ConstrainedByConstraint extends Constraints {
    public final Object checker;

    public ConstrainedByConstraint(Object checker) {
        this.checker = checker;
    }
}
