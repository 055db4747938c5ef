// A referenced component reached through nested components: the index path of the
// components and the index of the component itself last.
package com.vyr.metadata;

public class NestedFieldInfoRef extends FieldInfoRef {
    public final int[] path;

    public NestedFieldInfoRef(QName owner, int[] path) {
        super(owner, path.length > 0 ? path[path.length - 1] : -1);
        this.path = path;
    }
}
