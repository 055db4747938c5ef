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
}
