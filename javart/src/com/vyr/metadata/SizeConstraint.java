// A constraint on the size of the value.
package com.vyr.metadata;

public class SizeConstraint extends Constraints {
    public final Constraints size;

    public SizeConstraint(Constraints size) {
        this.size = size;
    }
}
