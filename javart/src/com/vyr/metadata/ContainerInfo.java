// The descriptor of a SET OF, SEQUENCE OF or information object set: size bounds, the element's
// descriptor and the element's name when it has one.
package com.vyr.metadata;

public class ContainerInfo extends TypeInfo {
    public final Bounds sizeBounds;
    public final TypeInfoRef elementType;
    public final String elementName;

    public ContainerInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints constraints, Bounds sizeBounds,
            TypeInfoRef elementType) {
        this(tags, name, asn1Name, flags, constraints, sizeBounds, elementType, null);
    }

    public ContainerInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints constraints, Bounds sizeBounds,
            TypeInfoRef elementType, String elementName) {
        super(tags, name, asn1Name, flags, constraints);
        this.sizeBounds = sizeBounds;
        this.elementType = elementType;
        this.elementName = elementName;
    }
}
