// The descriptor of a BIT STRING with a contents constraint: the container's constraints,
// bounds and named bits, the contained type (null when none is named) and the ENCODED BY rules.
package com.vyr.metadata;

public class ContainingBitStringInfo extends TypeInfo {
    public final Constraints containerConstraints;
    public final Bounds sizeBounds;
    public final MemberList namedBits;
    public final TypeInfoRef containedType;
    public final EncodedBy encodedBy;

    public ContainingBitStringInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints containerConstraints,
            Bounds sizeBounds, MemberList namedBits, TypeInfoRef containedType, EncodedBy encodedBy) {
        super(tags, name, asn1Name, flags, null);
        this.containerConstraints = containerConstraints;
        this.sizeBounds = sizeBounds;
        this.namedBits = namedBits;
        this.containedType = containedType;
        this.encodedBy = encodedBy;
    }
}
