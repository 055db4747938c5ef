// An OCTET STRING with a contents constraint: the contained value, or its encoding.
package com.vyr.asn1;

public class ContainingOctetString extends AbstractOpenType {
    public ContainingOctetString() {
    }

    public ContainingOctetString(AbstractData decoded) {
        super(decoded);
    }

    public ContainingOctetString(byte[] encoded) {
        super(encoded);
    }

    /** The container's octets (the contained value's encoding), or null. */
    public byte[] byteArrayValue() {
        return getEncodedValue();
    }

    public void setValue(byte[] octets) {
        setEncodedValue(octets);
    }
}
