// The descriptor of a SET: its components, the number of extension additions and the tag decoder.
package com.vyr.metadata;

public class SetInfo extends CollectionInfo {
    public final Fields fields;
    public final int extensionCount;
    public final TagDecoder tagDecoder;
    /** The E-XER decoders of the components' element names and of their attribute names; null without. */
    public final XTagDecoder xTagDecoder;
    public final XTagDecoder xAttributeDecoder;

    public SetInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints constraints, Fields fields, int extensionCount, TagDecoder tagDecoder) {
        this(tags, name, asn1Name, flags, constraints, fields, extensionCount, tagDecoder, null, null);
    }

    public SetInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints constraints, Fields fields, int extensionCount, TagDecoder tagDecoder, XTagDecoder xTagDecoder, XTagDecoder xAttributeDecoder) {
        super(tags, name, asn1Name, flags, constraints, fields);
        this.fields = fields;
        this.extensionCount = extensionCount;
        this.tagDecoder = tagDecoder;
        this.xTagDecoder = xTagDecoder;
        this.xAttributeDecoder = xAttributeDecoder;
    }
}
