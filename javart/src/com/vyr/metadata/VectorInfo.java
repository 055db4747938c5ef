// The descriptor of OCTET STRING, OBJECT IDENTIFIER, RELATIVE-OID and the character strings
// without a known alphabet: their size bounds.
package com.vyr.metadata;

public class VectorInfo extends TypeInfo {
    public final Bounds sizeBounds;

    public VectorInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints constraints, Bounds sizeBounds) {
        super(tags, name, asn1Name, flags, constraints);
        this.sizeBounds = sizeBounds;
    }
}
