// WITH COMPONENTS: the component constraints and 1 for a partial, 0 for a full
// specification.
package com.vyr.metadata;

public class MultipleTypeConstraint extends Constraints {
    public final InnerTypeConstraint[] components;
    public final int partial;

    public MultipleTypeConstraint(InnerTypeConstraint[] components, int partial) {
        this.components = components;
        this.partial = partial;
    }
}
