// A constraint on every element of a SET OF or SEQUENCE OF (WITH COMPONENT).
package com.vyr.metadata;

public class SingleTypeConstraint extends Constraints {
    public final Constraints element;

    public SingleTypeConstraint(Constraints element) {
        this.element = element;
    }
}
