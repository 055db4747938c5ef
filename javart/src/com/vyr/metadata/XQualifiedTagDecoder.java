// A tag decoder whose names are told apart by namespace as well: the local names with
// their positions, and entry by entry the namespace each position's name belongs to.
package com.vyr.metadata;

public final class XQualifiedTagDecoder extends XTagDecoder {
    public final XTagDecoderElement[] elements;
    public final XQualifiedTagDecoderElement[] qualified;

    public XQualifiedTagDecoder(XTagDecoderElement[] elements, XQualifiedTagDecoderElement[] qualified) {
        this.elements = elements;
        this.qualified = qualified;
    }

    @Override
    public int decode(String uri, String local) {
        if (elements == null) return -1;
        for (int i = 0; i < elements.length; ++i) {
            if (!elements[i].name.equals(local)) continue;
            XNamespace ns = qualified != null && i < qualified.length ? qualified[i].namespace : null;
            if (sameNamespace(ns, uri)) return elements[i].index;
        }
        return -1;
    }
}
