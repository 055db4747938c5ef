// The namespace (null: none) of the name of a component position in a qualified decoder.
package com.vyr.metadata;

public final class XQualifiedTagDecoderElement {
    public final XNamespace namespace;
    public final int index;

    public XQualifiedTagDecoderElement(XNamespace namespace, int index) {
        this.namespace = namespace;
        this.index = index;
    }
}
