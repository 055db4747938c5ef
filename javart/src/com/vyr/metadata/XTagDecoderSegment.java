// Local names with their component positions: the names of one namespace, or with a null
// namespace names found by their local part alone (the coder checks the namespace of the
// component it finds).
package com.vyr.metadata;

public final class XTagDecoderSegment extends XTagDecoder {
    public final XNamespace namespace;
    public final XTagDecoderElement[] elements;

    public XTagDecoderSegment(XNamespace namespace, XTagDecoderElement[] elements) {
        this.namespace = namespace;
        this.elements = elements;
    }

    @Override
    public int decode(String uri, String local) {
        if (namespace != null && !sameNamespace(namespace, uri)) return -1;
        if (elements != null)
            for (XTagDecoderElement e : elements)
                if (e.name.equals(local)) return e.index;
        return -1;
    }
}
