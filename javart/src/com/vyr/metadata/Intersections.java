// The intersection of three or more constraints.
package com.vyr.metadata;

public class Intersections extends Constraints {
    public final Constraints[] members;

    public Intersections(Constraints[] members) {
        this.members = members;
    }
}
