// An extensible constraint: the root part and the extension additions (null when
// absent).
package com.vyr.metadata;

public class ExtensibleConstraint extends Constraints {
    public final Constraints root;
    public final Constraints additions;

    public ExtensibleConstraint(Constraints root, Constraints additions) {
        this.root = root;
        this.additions = additions;
    }
}
