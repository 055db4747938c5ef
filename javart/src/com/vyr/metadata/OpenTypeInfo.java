// The descriptor of an open type decoded automatically: the constraint that names its types.
package com.vyr.metadata;

public class OpenTypeInfo extends TypeInfo {
    public final Constraints typeConstraints;

    public OpenTypeInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints constraints, Constraints typeConstraints) {
        super(tags, name, asn1Name, flags, constraints);
        this.typeConstraints = typeConstraints;
    }
}
