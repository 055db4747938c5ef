// The descriptor of a SEQUENCE or information object class: its components, the number of
// extension additions and the tag decoders of the runs of components.
package com.vyr.metadata;

public class SequenceInfo extends CollectionInfo {
    public final Fields fields;
    public final int extensionCount;
    public final TagDecoders tagDecoders;
    /** Under E-XER: the position of the first root component after the extension additions
     *  (0: none), the decoder of the USE-ORDER form and the decoders of the components. */
    public final int rootAfterExtensions;
    public final XTagDecoder xSetDecoder;
    public final XTagDecoders xTagDecoders;

    public SequenceInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints constraints, Fields fields, int extensionCount, TagDecoders tagDecoders) {
        this(tags, name, asn1Name, flags, constraints, fields, extensionCount, tagDecoders, 0, null, null);
    }

    public SequenceInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints constraints, Fields fields, int extensionCount, TagDecoders tagDecoders, int rootAfterExtensions, XTagDecoder xSetDecoder, XTagDecoders xTagDecoders) {
        super(tags, name, asn1Name, flags, constraints, fields);
        this.fields = fields;
        this.extensionCount = extensionCount;
        this.tagDecoders = tagDecoders;
        this.rootAfterExtensions = rootAfterExtensions;
        this.xSetDecoder = xSetDecoder;
        this.xTagDecoders = xTagDecoders;
    }
}
