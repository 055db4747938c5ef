// The intersection of two constraints.
package com.vyr.metadata;

public class Intersection extends Constraints {
    public final Constraints first;
    public final Constraints second;

    public Intersection(Constraints first, Constraints second) {
        this.first = first;
        this.second = second;
    }
}
