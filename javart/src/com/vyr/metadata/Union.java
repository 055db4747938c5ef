// The union of two constraints.
package com.vyr.metadata;

public class Union extends Constraints {
    public final Constraints first;
    public final Constraints second;

    public Union(Constraints first, Constraints second) {
        this.first = first;
        this.second = second;
    }
}
