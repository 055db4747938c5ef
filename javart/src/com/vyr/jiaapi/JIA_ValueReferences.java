// A list of value references, in order.
package com.vyr.jiaapi;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;

public final class JIA_ValueReferences {
    private final List<JIA_ValueReference> values = new ArrayList<>();

    public JIA_ValueReferences() {
    }

    public JIA_ValueReferences(JIA_ValueReference[] values) {
        if (values != null) this.values.addAll(Arrays.asList(values));
    }

    /** Appends the value references of the other list. */
    public void addAll(JIA_ValueReferences other) {
        if (other != null) values.addAll(other.values);
    }

    public int size() {
        return values.size();
    }

    public JIA_ValueReference get(int index) {
        return values.get(index);
    }

    /** The value reference of the ASN.1 name, null when none has it. */
    public JIA_ValueReference lookup(String name) {
        for (JIA_ValueReference value : values)
            if (value.getName().equals(name)) return value;
        return null;
    }

    public List<JIA_ValueReference> asList() {
        return Collections.unmodifiableList(values);
    }
}
