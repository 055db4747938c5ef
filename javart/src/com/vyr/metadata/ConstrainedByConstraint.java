// The root of the classes that check a user-defined constraint (CONSTRAINED BY):
// a generated specification names a subclass that the user writes.
package com.vyr.metadata;

public abstract class ConstrainedByConstraint extends Constraints {
    protected ConstrainedByConstraint() {
    }
}
