// The descriptor of an ENUMERATED type: its enumerators in the order of their values, the number of
// extension enumerators and the first enumerator of the list.
package com.vyr.metadata;

public class EnumeratedInfo extends TypeInfo {
    public final MemberList members;
    public final int extensionCount;
    public final com.vyr.asn1.Enumerated firstEnumerator;

    public EnumeratedInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints constraints, MemberList members, int extensionCount, com.vyr.asn1.Enumerated firstEnumerator) {
        super(tags, name, asn1Name, flags, constraints);
        this.members = members;
        this.extensionCount = extensionCount;
        this.firstEnumerator = firstEnumerator;
    }
}
