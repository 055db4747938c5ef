// The tag decoders of the runs of components of a SEQUENCE.
package com.vyr.metadata;

public class TagDecoders {
    public final TagDecoder[] decoders;

    public TagDecoders(TagDecoder[] decoders) {
        this.decoders = decoders;
    }

    /** The tag decoders; a reference finds them in the descriptor of the type it names. */
    public TagDecoder[] getDecoders() {
        return decoders;
    }
}
