// A PDU decoder element of an ENUMERATED PDU in the small-device form: the type is given
// by one of its enumerators.
package com.vyr.metadata;

import com.vyr.asn1.Enumerated;

public class EnumPDUDecoderElement extends PDUDecoderElement {
    public final Enumerated enumerator;

    public EnumPDUDecoderElement(short tag, Enumerated enumerator) {
        super(tag, (QName) null);
        this.enumerator = enumerator;
    }
}
