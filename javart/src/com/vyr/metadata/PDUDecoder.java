// The PDU types of a project by their outermost tag words.
package com.vyr.metadata;

public class PDUDecoder {
    public final PDUDecoderElement[] elements;

    public PDUDecoder(PDUDecoderElement[] elements) {
        this.elements = elements;
    }

    /** The elements whose tag is the tag word, in the decoder's order. */
    public java.util.List<PDUDecoderElement> lookup(short tag) {
        java.util.List<PDUDecoderElement> found = new java.util.ArrayList<>();
        for (PDUDecoderElement element : elements)
            if (element.tag == tag) found.add(element);
        return found;
    }
}
