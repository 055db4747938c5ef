// One XML local name of a tag decoder and the position of its component.
package com.vyr.metadata;

public final class XTagDecoderElement {
    public final String name;
    public final int index;

    public XTagDecoderElement(String name, int index) {
        this.name = name;
        this.index = index;
    }
}
