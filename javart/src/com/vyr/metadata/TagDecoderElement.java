// One entry of a tag decoder: a tag word and the position of the component it starts.
package com.vyr.metadata;

public final class TagDecoderElement {
    public final short tag;
    /** The position of the component that the tag starts. */
    public final int index;

    public TagDecoderElement(short tag, int index) {
        this.tag = tag;
        this.index = index;
    }
}
