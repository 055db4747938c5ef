// The constraint of one component in WITH COMPONENTS: the presence code (0 none,
// 1 PRESENT, 2 ABSENT, 3 OPTIONAL), the component's index and its value constraint.
package com.vyr.metadata;

public class InnerTypeConstraint {
    public final int presence;
    public final int index;
    public final Constraints constraint;

    public InnerTypeConstraint(int presence, int index, Constraints constraint) {
        this.presence = presence;
        this.index = index;
        this.constraint = constraint;
    }
}
