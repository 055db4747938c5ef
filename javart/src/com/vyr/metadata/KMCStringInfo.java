// The descriptor of a known-multiplier character string: size bounds and permitted alphabet.
package com.vyr.metadata;

public class KMCStringInfo extends TypeInfo {
    public final Bounds sizeBounds;
    public final PAInfo paInfo;

    public KMCStringInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints constraints, Bounds sizeBounds, PAInfo paInfo) {
        super(tags, name, asn1Name, flags, constraints);
        this.sizeBounds = sizeBounds;
        this.paInfo = paInfo;
    }
}
