// The document type declaration that an XML encoding carries: the root element name, the
// DTD's identifier and whether it is a SYSTEM or a PUBLIC identifier.
package com.vyr.util;

public final class XMLDoctype {
    public static final int cSYSTEM = 0;
    public static final int cPUBLIC = 1;

    private final String rootName;
    private final String identifier;
    private final int kind;

    public XMLDoctype(String rootName, String identifier, int kind) {
        this.rootName = rootName;
        this.identifier = identifier;
        this.kind = kind;
    }

    public String getRootName() {
        return rootName;
    }

    public String getIdentifier() {
        return identifier;
    }

    public int getKind() {
        return kind;
    }

    /** The declaration. */
    public String toXML() {
        return "<!DOCTYPE " + rootName + (kind == cPUBLIC ? " PUBLIC \"" : " SYSTEM \"") + identifier + "\">";
    }
}
