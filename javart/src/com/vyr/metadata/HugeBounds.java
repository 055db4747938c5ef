// Value bounds of an INTEGER beyond the range of a long.
package com.vyr.metadata;

import java.math.BigInteger;

public class HugeBounds {
    public final BigInteger lowerBound;
    public final BigInteger upperBound;

    public HugeBounds(BigInteger lowerBound, BigInteger upperBound) {
        this.lowerBound = lowerBound;
        this.upperBound = upperBound;
    }

    /** The lower bound, or null for none (MIN). */
    public BigInteger getLowerBound() {
        return lowerBound;
    }

    /** The upper bound, or null for none (MAX). */
    public BigInteger getUpperBound() {
        return upperBound;
    }

    /** Whether the value lies within the bounds (a missing bound does not limit it); `root`
     *  names the bounds of the extension root, the only ones these hold. */
    public boolean contains(BigInteger value, boolean root) {
        if (value == null) return false;
        if (lowerBound != null && value.compareTo(lowerBound) < 0) return false;
        return upperBound == null || value.compareTo(upperBound) <= 0;
    }
}
