// The named numbers, named bits or enumerators of a type: (name, value) elements.
package com.vyr.metadata;

public class MemberList {
    public final MemberListElement[] members;

    public MemberList(MemberListElement[] members) {
        this.members = members;
    }

    /** The value of the member with the name; null when none has it. */
    public Long valueOf(String name) {
        for (MemberListElement member : members)
            if (member.name.equals(name)) return member.value;
        return null;
    }

    /** The name of the member with the value; null when none has it. */
    public String nameOf(long value) {
        for (MemberListElement member : members)
            if (member.value == value) return member.name;
        return null;
    }
}
