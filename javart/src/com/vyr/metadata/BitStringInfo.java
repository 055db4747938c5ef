// The descriptor of a BIT STRING: its size bounds and named bits.
package com.vyr.metadata;

public class BitStringInfo extends TypeInfo {
    public final Bounds sizeBounds;
    public final MemberList namedBits;

    public BitStringInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints constraints, Bounds sizeBounds, MemberList namedBits) {
        super(tags, name, asn1Name, flags, constraints);
        this.sizeBounds = sizeBounds;
        this.namedBits = namedBits;
    }
}
