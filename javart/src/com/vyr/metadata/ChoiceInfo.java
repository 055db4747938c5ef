// The descriptor of a CHOICE: its alternatives, the number of extension additions and the tag decoder.
package com.vyr.metadata;

public class ChoiceInfo extends CollectionInfo {
    public final Fields fields;
    public final int extensionCount;
    public final TagDecoder tagDecoder;
    /** The E-XER decoder of the alternatives' element names; null without one. */
    public final XTagDecoder xTagDecoder;

    public ChoiceInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints constraints, Fields fields, int extensionCount, TagDecoder tagDecoder) {
        this(tags, name, asn1Name, flags, constraints, fields, extensionCount, tagDecoder, null);
    }

    public ChoiceInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints constraints, Fields fields, int extensionCount, TagDecoder tagDecoder, XTagDecoder xTagDecoder) {
        super(tags, name, asn1Name, flags, constraints, fields);
        this.fields = fields;
        this.extensionCount = extensionCount;
        this.tagDecoder = tagDecoder;
        this.xTagDecoder = xTagDecoder;
    }
}
