// One PDU of an XML PDU decoder: its element name, for E-XER its namespace, and its type.
package com.vyr.metadata;

import com.vyr.asn1.ASN1Type;

public class XPDUDecoderElement {
    public final String name;
    public final XNamespace namespace;
    public final QName typeName;
    public final ASN1Type type;

    public XPDUDecoderElement(String name, QName typeName) {
        this(name, null, typeName);
    }

    public XPDUDecoderElement(String name, XNamespace namespace, QName typeName) {
        this.name = name;
        this.namespace = namespace;
        this.typeName = typeName;
        this.type = null;
    }

    public XPDUDecoderElement(String name, ASN1Type type) {
        this.name = name;
        this.namespace = null;
        this.typeName = null;
        this.type = type;
    }
}
