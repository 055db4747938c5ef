// A tag decoder of an extensible type: also the position of the first extension addition.
package com.vyr.metadata;

public class ExtensibleTagDecoder extends TagDecoder {
    /** The position of the first extension addition. */
    public final int extensionIndex;

    public ExtensibleTagDecoder(TagDecoderElement[] elements, int extensionIndex) {
        super(elements);
        this.extensionIndex = extensionIndex;
    }
}
