// The E-XER data of a type: the encoding-instruction flag word, the namespace and the
// E-XER name of the type (null: none), and its further properties (null: none).
package com.vyr.metadata;

public final class XTags {
    public static final long cANY_ATTRIBUTES = 0x1;
    public static final long cANY_ELEMENT = 0x2;
    public static final long cATTRIBUTE = 0x4;
    public static final long cBASE64 = 0x8;
    public static final long cDECIMAL = 0x10;
    public static final long cEMBED_VALUES = 0x20;
    public static final long cLIST = 0x40;
    public static final long cMODIFIED_ENCODING = 0x80;
    public static final long cUNTAGGED = 0x100;
    public static final long cUSE_NIL = 0x200;
    public static final long cUSE_NUMBER = 0x400;
    public static final long cUSE_ORDER = 0x800;
    public static final long cUSE_QNAME = 0x1000;
    public static final long cUSE_TYPE = 0x2000;
    public static final long cUSE_UNION = 0x4000;
    public static final long cWHITESPACE_REPLACE = 0x8000;
    public static final long cWHITESPACE_COLLAPSE = 0x10000;
    public static final long cTEXT_NAMES = 0x400000;
    public static final long cSAFE_UNION = 0x8000000;

    public final long flags;
    public final XNamespace namespace;
    public final String name;
    public final XTagsProperties properties;

    public XTags(long flags, XNamespace namespace, String name, XTagsProperties properties) {
        this.flags = flags;
        this.namespace = namespace;
        this.name = name;
        this.properties = properties;
    }

    public boolean has(long flag) {
        return (flags & flag) != 0;
    }
}
