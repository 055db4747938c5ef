// A parenthesized constraint.
package com.vyr.metadata;

public class CompoundConstraint extends Constraints {
    public final Constraints inner;

    public CompoundConstraint(Constraints inner) {
        this.inner = inner;
    }
}
