// The descriptor of a type whose values hold components (SET, SEQUENCE, CHOICE): its fields.
package com.vyr.metadata;

public abstract class CollectionInfo extends TypeInfo {
    public final Fields fields;

    public CollectionInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints constraints, Fields fields) {
        super(tags, name, asn1Name, flags, constraints);
        this.fields = fields;
    }
}
