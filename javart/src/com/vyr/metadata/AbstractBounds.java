// The two end points of a value range, null for MIN and MAX; flags 1: the lower end is
// excluded, 2: the upper end is excluded.
package com.vyr.metadata;

public class AbstractBounds {
    public final Object lower;
    public final Object upper;
    public final int flags;

    public AbstractBounds(Object lower, Object upper, int flags) {
        this.lower = lower;
        this.upper = upper;
        this.flags = flags;
    }
}
