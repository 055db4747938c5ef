// The descriptor of an ENUMERATED type: its enumerators and two numbers of their layout.
package com.vyr.metadata;

public class EnumeratedInfo extends TypeInfo {
    public final MemberList members;
    public final int rootCount;
    public final int unknownIndex;

    public EnumeratedInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints constraints, MemberList members, int rootCount, int unknownIndex) {
        super(tags, name, asn1Name, flags, constraints);
        this.members = members;
        this.rootCount = rootCount;
        this.unknownIndex = unknownIndex;
    }
}
