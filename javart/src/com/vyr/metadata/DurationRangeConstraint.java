// A range of durations of a TIME type.
package com.vyr.metadata;

public class DurationRangeConstraint extends ValueRangeConstraint {
    public DurationRangeConstraint(AbstractBounds bounds) {
        super(bounds);
    }
}
