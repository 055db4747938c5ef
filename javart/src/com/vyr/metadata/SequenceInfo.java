// The descriptor of a SEQUENCE or information object class: its components, the number of
// extension additions and the tag decoders of the runs of components.
package com.vyr.metadata;

public class SequenceInfo extends CollectionInfo {
    public final Fields fields;
    public final int extensionCount;
    public final TagDecoders tagDecoders;

    public SequenceInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints constraints, Fields fields, int extensionCount, TagDecoders tagDecoders) {
        super(tags, name, asn1Name, flags, constraints, fields);
        this.fields = fields;
        this.extensionCount = extensionCount;
        this.tagDecoders = tagDecoders;
    }
}
