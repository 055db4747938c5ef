// The qualified name of a type in a descriptor: the namespace (the module of a named type,
// "builtin" for a built-in one) and the local name.
package com.vyr.metadata;

import java.util.Objects;

public final class QName {
    private final String mNamespace;
    private final String mLocalName;

    public QName(String namespace, String localName) {
        mNamespace = namespace;
        mLocalName = localName;
    }

    public String getNamespace() {
        return mNamespace;
    }

    public String getLocalName() {
        return mLocalName;
    }

    @Override
    public boolean equals(Object other) {
        return other instanceof QName && Objects.equals(((QName) other).mNamespace, mNamespace)
                && Objects.equals(((QName) other).mLocalName, mLocalName);
    }

    @Override
    public int hashCode() {
        return Objects.hash(mNamespace, mLocalName);
    }

    @Override
    public String toString() {
        return mNamespace + ":" + mLocalName;
    }
}
