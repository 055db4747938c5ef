// An information object set that can be indexed by its unique fields.
package com.vyr.asn1;

public class IndexedInfoObjectSet<O extends InfoObject> extends InfoObjectSet<O> {
    protected static IndexProcedure oset_indexprocedure;

    public IndexedInfoObjectSet() {
    }

    public IndexedInfoObjectSet(O[] objects, int flags) {
        super(objects, flags);
    }

    public IndexedInfoObjectSet(O[] objects, int flags, String modname, String osetname) {
        super(objects, flags, modname, osetname);
    }

    /** Indexes the objects by the field with that index; needs the field descriptors. */
    protected boolean createIndex(int field, Index index) {
        throw new UnsupportedOperationException("indexing by field " + field + " is not available in this library build");
    }
}
