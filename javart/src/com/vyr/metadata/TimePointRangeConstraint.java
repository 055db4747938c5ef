// A range of time points of a TIME type.
package com.vyr.metadata;

public class TimePointRangeConstraint extends ValueRangeConstraint {
    public TimePointRangeConstraint(AbstractBounds bounds) {
        super(bounds);
    }
}
