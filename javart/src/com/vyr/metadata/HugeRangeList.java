// Huge bounds that also keep their ranges, laid out as those of RangeList; MIN_VALUE and
// MAX_VALUE stand for the ends MIN and MAX.
package com.vyr.metadata;

import java.math.BigInteger;

public class HugeRangeList extends HugeBounds {
    public static final BigInteger MIN_VALUE = null;
    public static final BigInteger MAX_VALUE = null;

    public final BigInteger[] ranges;

    public HugeRangeList(BigInteger lowerBound, BigInteger upperBound, BigInteger[] ranges) {
        super(lowerBound, upperBound);
        this.ranges = ranges;
    }
}
