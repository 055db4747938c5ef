// The component that a component relation refers to: the type that holds it and its
// index there.
package com.vyr.metadata;

public class FieldInfoRef {
    public final QName owner;
    public final int index;

    public FieldInfoRef(QName owner, int index) {
        this.owner = owner;
        this.index = index;
    }
}
