// One member of a member list: its ASN.1 name and its value.
package com.vyr.metadata;

public final class MemberListElement {
    public final String name;
    public final long value;

    public MemberListElement(String name, long value) {
        this.name = name;
        this.value = value;
    }
}
