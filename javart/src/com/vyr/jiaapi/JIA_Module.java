// A module: its name, tagging mode, whether EXTENSIBILITY IMPLIED holds, its defined types,
// its value references and its object identifier (null: none).
package com.vyr.jiaapi;

import com.vyr.asn1.ObjectIdentifier;

public final class JIA_Module {
    public static final int MODE_TAGGING_EXPLICIT = 0;
    public static final int MODE_TAGGING_IMPLICIT = 1;
    public static final int MODE_TAGGING_AUTOMATIC = 2;

    private final String name;
    private final int taggingMode;
    private final boolean extensibilityImplied;
    private final JIA_DefinedTypes types;
    private final JIA_ValueReferences values;
    private final ObjectIdentifier oid;

    public JIA_Module(String name, int taggingMode, boolean extensibilityImplied, JIA_DefinedTypes types,
                      JIA_ValueReferences values) {
        this(name, taggingMode, extensibilityImplied, types, values, null);
    }

    public JIA_Module(String name, int taggingMode, boolean extensibilityImplied, JIA_DefinedTypes types,
                      JIA_ValueReferences values, ObjectIdentifier oid) {
        this.name = name;
        this.taggingMode = taggingMode;
        this.extensibilityImplied = extensibilityImplied;
        this.types = types;
        this.values = values;
        this.oid = oid;
    }

    public String getName() {
        return name;
    }

    public int getTaggingMode() {
        return taggingMode;
    }

    public boolean isExtensibilityImplied() {
        return extensibilityImplied;
    }

    public JIA_DefinedTypes getDefinedTypes() {
        return types;
    }

    public JIA_ValueReferences getValueReferences() {
        return values;
    }

    public ObjectIdentifier getObjectIdentifier() {
        return oid;
    }
}
