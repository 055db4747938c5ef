// A list of defined types, in order.
package com.vyr.jiaapi;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;

public final class JIA_DefinedTypes {
    private final List<JIA_DefinedType> types = new ArrayList<>();

    public JIA_DefinedTypes() {
    }

    public JIA_DefinedTypes(JIA_DefinedType[] types) {
        if (types != null) this.types.addAll(Arrays.asList(types));
    }

    /** Appends the types of the other list. */
    public void addAll(JIA_DefinedTypes other) {
        if (other != null) types.addAll(other.types);
    }

    public int size() {
        return types.size();
    }

    public JIA_DefinedType get(int index) {
        return types.get(index);
    }

    /** The type of the ASN.1 name, null when none has it. */
    public JIA_DefinedType lookup(String name) {
        for (JIA_DefinedType type : types)
            if (type.getName().equals(name)) return type;
        return null;
    }

    public List<JIA_DefinedType> asList() {
        return Collections.unmodifiableList(types);
    }
}
