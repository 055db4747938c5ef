// The namespaces that an ANY-ELEMENT or ANY-ATTRIBUTES type accepts: the listed namespaces
// and the kind, 0 only those, 1 those and no namespace, 2 all but those, 3 all but those and
// no namespace.
package com.vyr.metadata;

public final class XNamespaceRestriction {
    public final XNamespace[] namespaces;
    public final int kind;

    public XNamespaceRestriction(XNamespace[] namespaces, int kind) {
        this.namespaces = namespaces;
        this.kind = kind;
    }

    /** Whether an element or attribute in the namespace (null: none) is accepted. */
    public boolean accepts(String uri) {
        boolean except = kind >= 2;
        boolean absentListed = (kind & 1) != 0;
        boolean listed = uri == null ? absentListed : false;
        if (uri != null)
            for (XNamespace ns : namespaces)
                if (ns != null && uri.equals(ns.uri)) listed = true;
        return except != listed;
    }
}
