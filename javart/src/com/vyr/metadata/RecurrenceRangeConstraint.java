// A range of recurrence counts of a TIME type.
package com.vyr.metadata;

public class RecurrenceRangeConstraint extends ValueRangeConstraint {
    public RecurrenceRangeConstraint(AbstractBounds bounds) {
        super(bounds);
    }
}
