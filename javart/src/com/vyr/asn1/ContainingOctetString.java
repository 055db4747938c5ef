// An OCTET STRING with a contents constraint: the contained value, or its encoding. When a
// project coder's decoder decodes the contents into the contained value, the value takes
// the place of the octets once the decoding ends (see ContainedDecoding), so that it is
// encoded again under the rule of the coder that encodes it, not as the octets it came in.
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

    @Override
    public void setDecodedValue(AbstractData decoded) {
        super.setDecodedValue(decoded);
        if (decoded != null && mEncoded != null) ContainedDecoding.decodedFromOctets(this);
    }
}
