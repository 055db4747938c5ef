// A value range.
package com.vyr.metadata;

public class ValueRangeConstraint extends Constraints {
    public final AbstractBounds bounds;

    public ValueRangeConstraint(AbstractBounds bounds) {
        this.bounds = bounds;
    }
}
