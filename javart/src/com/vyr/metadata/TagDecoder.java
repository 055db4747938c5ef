// The lookup from a tag read to the component that it starts.
package com.vyr.metadata;

public class TagDecoder {
    public final TagDecoderElement[] elements;

    public TagDecoder(TagDecoderElement[] elements) {
        this.elements = elements;
    }

    /** The position of the component that the tag word starts, -1 when none does. */
    public int decode(short tag) {
        for (TagDecoderElement element : elements)
            if (element.tag == tag) return element.index;
        return -1;
    }
}
