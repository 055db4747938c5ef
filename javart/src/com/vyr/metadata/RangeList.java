// Bounds that also keep their ranges: the number of single values, the single values, and
// the lower and upper end of each range.
package com.vyr.metadata;

public class RangeList extends Bounds {
    public final long[] ranges;

    public RangeList(Long lowerBound, Long upperBound, long[] ranges) {
        super(lowerBound, upperBound);
        this.ranges = ranges;
    }

    /** Whether the value lies in one of the ranges or is one of the single values. */
    public boolean contains(long value) {
        int singles = (int) ranges[0];
        for (int i = 1; i <= singles; ++i)
            if (ranges[i] == value) return true;
        for (int i = singles + 1; i + 1 < ranges.length; i += 2)
            if (ranges[i] <= value && value <= ranges[i + 1]) return true;
        return false;
    }
}
