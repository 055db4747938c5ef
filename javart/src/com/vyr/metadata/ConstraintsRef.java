// The constraints of a type whose constraint is the parenthesised constraint of the named
// type it is defined from: the named type's constraint tree, found in its descriptor when
// first asked.
package com.vyr.metadata;

public class ConstraintsRef extends Constraints {
    public final QName name;
    private Constraints mConstraints;
    private boolean mResolved;

    public ConstraintsRef(QName name) {
        this.name = name;
    }

    /** The named type's constraints (null when it has none). */
    public synchronized Constraints getConstraints() {
        if (!mResolved) {
            TypeInfo info = new TypeInfoRef(name).getTypeInfo();
            if (info == null) throw new MetadataException("no descriptor of " + name);
            mConstraints = info.constraints instanceof ConstraintsRef ? ((ConstraintsRef) info.constraints).getConstraints()
                                                                       : info.constraints;
            mResolved = true;
        }
        return mConstraints;
    }
}
