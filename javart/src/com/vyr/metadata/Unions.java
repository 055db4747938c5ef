// The union of three or more constraints.
package com.vyr.metadata;

public class Unions extends Constraints {
    public final Constraints[] members;

    public Unions(Constraints[] members) {
        this.members = members;
    }
}
