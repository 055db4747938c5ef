// An XML PDU decoder element of an ENUMERATED PDU in the small-device form.
package com.vyr.metadata;

import com.vyr.asn1.Enumerated;

public class EnumXPDUDecoderElement extends XPDUDecoderElement {
    public final Enumerated enumerator;

    public EnumXPDUDecoderElement(String name, Enumerated enumerator) {
        super(name, (QName) null);
        this.enumerator = enumerator;
    }
}
