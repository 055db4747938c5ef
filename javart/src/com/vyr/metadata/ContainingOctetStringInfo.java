// The descriptor of an OCTET STRING with a contents constraint: the container's constraints and
// bounds, the contained type (null when none is named) and the ENCODED BY rules.
package com.vyr.metadata;

public class ContainingOctetStringInfo extends TypeInfo {
    public final Constraints containerConstraints;
    public final Bounds sizeBounds;
    public final TypeInfoRef containedType;
    public final EncodedBy encodedBy;

    public ContainingOctetStringInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints containerConstraints,
            Bounds sizeBounds, TypeInfoRef containedType, EncodedBy encodedBy) {
        super(tags, name, asn1Name, flags, null);
        this.containerConstraints = containerConstraints;
        this.sizeBounds = sizeBounds;
        this.containedType = containedType;
        this.encodedBy = encodedBy;
    }
}
