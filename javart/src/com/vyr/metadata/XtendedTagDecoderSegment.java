// Every name of one namespace (null: no namespace) goes to one component position.
package com.vyr.metadata;

public final class XtendedTagDecoderSegment extends XTagDecoder {
    public final XNamespace namespace;
    public final int index;

    public XtendedTagDecoderSegment(XNamespace namespace, int index) {
        this.namespace = namespace;
        this.index = index;
    }

    @Override
    public int decode(String uri, String local) {
        return sameNamespace(namespace, uri) ? index : -1;
    }
}
