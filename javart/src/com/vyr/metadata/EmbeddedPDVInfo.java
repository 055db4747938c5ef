// The descriptor of EMBEDDED PDV and CHARACTER STRING: components, tag decoders and the
// identification that a constraint fixes (null when none does).
package com.vyr.metadata;

public class EmbeddedPDVInfo extends CollectionInfo {
    public final Fields fields;
    public final TagDecoders tagDecoders;
    public final Object fixedIdentification;

    public EmbeddedPDVInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints constraints, Fields fields, TagDecoders tagDecoders, Object fixedIdentification) {
        super(tags, name, asn1Name, flags, constraints, fields);
        this.fields = fields;
        this.tagDecoders = tagDecoders;
        this.fixedIdentification = fixedIdentification;
    }
}
