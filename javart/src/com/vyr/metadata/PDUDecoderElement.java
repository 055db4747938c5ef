// One PDU of a PDU decoder: its outermost tag word and its type, named by the QName of its
// class or, in time-optimized code, given as the class's type object.
package com.vyr.metadata;

import com.vyr.asn1.ASN1Type;

public class PDUDecoderElement {
    public final short tag;
    public final QName typeName;
    public final ASN1Type type;

    public PDUDecoderElement(short tag, QName typeName) {
        this.tag = tag;
        this.typeName = typeName;
        this.type = null;
    }

    public PDUDecoderElement(short tag, ASN1Type type) {
        this.tag = tag;
        this.typeName = null;
        this.type = type;
    }
}
