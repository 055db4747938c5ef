// A value reference of a module: its ASN.1 name and the value of its module class member.
package com.vyr.jiaapi;

public final class JIA_ValueReference {
    private final String name;
    private final Object value;

    public JIA_ValueReference(String name, Object value) {
        this.name = name;
        this.value = value;
    }

    public String getName() {
        return name;
    }

    public Object getValue() {
        return value;
    }
}
