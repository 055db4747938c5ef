// The descriptor of a component whose decoding is deferred: the deferred type.
package com.vyr.metadata;

public class DeferredComponentInfo extends TypeInfo {
    public final TypeInfoRef deferredType;

    public DeferredComponentInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints constraints, TypeInfoRef deferredType) {
        super(tags, name, asn1Name, flags, constraints);
        this.deferredType = deferredType;
    }
}
