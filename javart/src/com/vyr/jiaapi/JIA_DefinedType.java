// A defined type of a module: its ASN.1 name and the qualified name of its Java class.
package com.vyr.jiaapi;

public final class JIA_DefinedType {
    private final String name;
    private final String className;

    public JIA_DefinedType(String name, String className) {
        this.name = name;
        this.className = className;
    }

    public String getName() {
        return name;
    }

    public String getClassName() {
        return className;
    }

    /** The Java class of the type, loaded by name. */
    public Class<?> getJavaClass() throws ClassNotFoundException {
        return Class.forName(className);
    }
}
