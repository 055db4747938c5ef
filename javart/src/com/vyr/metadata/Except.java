// The values of the first constraint that the second does not admit.
package com.vyr.metadata;

public class Except extends Constraints {
    public final Constraints included;
    public final Constraints excluded;

    public Except(Constraints included, Constraints excluded) {
        this.included = included;
        this.excluded = excluded;
    }
}
