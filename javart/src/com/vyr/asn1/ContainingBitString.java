// A BIT STRING with a contents constraint: the contained value, or its encoding (octets
// and the number of its bits). A contained value decoded from the encoding by a project
// coder's decoder takes its place, as for ContainingOctetString.
package com.vyr.asn1;

public class ContainingBitString extends AbstractOpenType {
    public ContainingBitString() {
    }

    public ContainingBitString(AbstractData decoded) {
        super(decoded);
    }

    protected int mSigBits;

    /** All bits of the octets are significant; null is a container not filled yet. */
    public ContainingBitString(byte[] encoded) {
        super(encoded);
        mSigBits = encoded != null ? encoded.length * 8 : 0;
    }

    /** The first sigBits bits of the octets are the encoding. */
    public ContainingBitString(byte[] encoded, int sigBits) {
        super(encoded);
        if (sigBits < 0 || sigBits > encoded.length * 8)
            throw new IllegalArgumentException(sigBits + " significant bits do not fit " + encoded.length + " octets");
        mSigBits = sigBits;
    }

    /** The number of bits of the encoding. */
    public int getSize() {
        return mSigBits;
    }

    /** The encoding: the first sigBits bits of the octets. */
    public void setEncodedValue(byte[] encoded, int sigBits) {
        if (encoded != null && (sigBits < 0 || sigBits > encoded.length * 8))
            throw new IllegalArgumentException(sigBits + " significant bits do not fit " + encoded.length + " octets");
        super.setEncodedValue(encoded);
        mSigBits = encoded != null ? sigBits : 0;
    }

    @Override
    public void setEncodedValue(byte[] encoded) {
        super.setEncodedValue(encoded);
        mSigBits = encoded != null ? encoded.length * 8 : 0;
    }

    @Override
    public void setDecodedValue(AbstractData decoded) {
        super.setDecodedValue(decoded);
        if (decoded != null && mEncoded != null) ContainedDecoding.decodedFromOctets(this);
    }
}
