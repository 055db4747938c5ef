// The PDU types of a project by their XML element names.
package com.vyr.metadata;

public class XPDUDecoder {
    public final XPDUDecoderElement[] elements;

    public XPDUDecoder(XPDUDecoderElement[] elements) {
        this.elements = elements;
    }

    /** The element of the name, null when no PDU has it. */
    public XPDUDecoderElement lookup(String name) {
        for (XPDUDecoderElement element : elements)
            if (element.name.equals(name)) return element;
        return null;
    }
}
