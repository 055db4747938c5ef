// The E-XER tag decoders of the components of a SEQUENCE, by component (null for an
// ATTRIBUTE or UNTAGGED component).
package com.vyr.metadata;

public final class XTagDecoders {
    public final XTagDecoder[] decoders;

    public XTagDecoders(XTagDecoder[] decoders) {
        this.decoders = decoders;
    }
}
