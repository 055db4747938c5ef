// The value or size bounds of a type: the lower and upper end, null where there is none
// (MIN, MAX, or no constraint).
package com.vyr.metadata;

public class Bounds {
    public final Long lowerBound;
    public final Long upperBound;

    public Bounds(Long lowerBound, Long upperBound) {
        this.lowerBound = lowerBound;
        this.upperBound = upperBound;
    }

    public boolean hasLowerBound() {
        return lowerBound != null;
    }

    public boolean hasUpperBound() {
        return upperBound != null;
    }
}
