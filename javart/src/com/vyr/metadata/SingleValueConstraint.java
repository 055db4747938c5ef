// A single value that the value must equal.
package com.vyr.metadata;

public class SingleValueConstraint extends Constraints {
    public final Object value;

    public SingleValueConstraint(Object value) {
        this.value = value;
    }
}
