// The further E-XER properties of a type; each is null when the type has none: the
// processing instructions or comments around it, the DEFAULT-FOR-EMPTY value, the default
// namespace, the namespaces of ANY-ELEMENT or ANY-ATTRIBUTES, the USE-ORDER data, the TEXT
// names of its values, the USE-UNION order and the component positions of the type
// identification.
package com.vyr.metadata;

public final class XTagsProperties {
    public final XPiORComment piOrComment;
    public final Object defaultForEmpty;
    public final XNamespace defaultNamespace;
    public final XNamespaceRestriction namespaceRestriction;
    public final XUseOrder useOrder;
    public final MemberList textNames;
    public final XUnionData unionData;
    public final int[] indexes;

    public XTagsProperties(XPiORComment piOrComment, Object defaultForEmpty, XNamespace defaultNamespace,
                           XNamespaceRestriction namespaceRestriction, XUseOrder useOrder, MemberList textNames,
                           XUnionData unionData, int[] indexes) {
        this.piOrComment = piOrComment;
        this.defaultForEmpty = defaultForEmpty;
        this.defaultNamespace = defaultNamespace;
        this.namespaceRestriction = namespaceRestriction;
        this.useOrder = useOrder;
        this.textNames = textNames;
        this.unionData = unionData;
        this.indexes = indexes;
    }
}
