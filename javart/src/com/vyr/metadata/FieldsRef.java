// The components of a type made from another named type (a reference to it, tagged or
// constrained): the named type's field descriptors, found in its descriptor when first
// asked (the class is loaded by name as for TypeInfoRef).
package com.vyr.metadata;

public class FieldsRef extends Fields {
    public final QName name;
    private FieldInfo[] mFields;

    public FieldsRef(QName name) {
        super(null);
        this.name = name;
    }

    @Override
    public synchronized FieldInfo[] getFields() {
        if (mFields == null) {
            TypeInfo info = new TypeInfoRef(name).getTypeInfo();
            Fields fields = info instanceof CollectionInfo ? ((CollectionInfo) info).fields : null;
            if (fields == null) throw new MetadataException("the type " + name + " has no fields");
            mFields = fields.getFields();
        }
        return mFields;
    }
}
