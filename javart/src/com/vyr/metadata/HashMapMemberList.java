// A long member list, looked up by name through a hash map (the XML rules read names).
package com.vyr.metadata;

import java.util.HashMap;
import java.util.Map;

public class HashMapMemberList extends MemberList {
    private final Map<String, Long> mByName = new HashMap<>();

    public HashMapMemberList(MemberListElement[] members) {
        super(members);
        for (MemberListElement member : members)
            mByName.put(member.name, member.value);
    }

    @Override
    public Long valueOf(String name) {
        return mByName.get(name);
    }
}
