// BIT STRING values: octets and the number of significant bits (bit 0 is the most
// significant bit of the first octet, as in the encodings).
package com.vyr.asn1;

public class BitString extends AbstractBinary {
    /** The type object of this built-in type: the value of a type field that names it. */
    public static final ASN1Type _type = new ASN1Type("com.vyr.asn1", "BitString");

    protected int mSigBits;

    public BitString() {
    }

    /** All bits of the octets are significant. */
    public BitString(byte[] value) {
        super(value);
        mSigBits = value.length * 8;
    }

    /** The first sigBits bits are significant; they must fit the octets. */
    public BitString(byte[] value, int sigBits) {
        super(value);
        if (sigBits < 0 || sigBits > value.length * 8)
            throw new IllegalArgumentException(sigBits + " significant bits do not fit " + value.length + " octets");
        mSigBits = sigBits;
    }

    /**
     * Replaces the octets and the number of significant bits (a decoded BIT STRING: the
     * contents after the initial octet, and their length in bits less the unused ones).
     */
    public void setValue(byte[] value, int sigBits) {
        if (value == null) throw new IllegalArgumentException("a bit string needs its octets");
        if (sigBits < 0 || sigBits > value.length * 8)
            throw new IllegalArgumentException(sigBits + " significant bits do not fit " + value.length + " octets");
        mValue = value;
        mSigBits = sigBits;
    }

    /** All bits of the octets are significant. */
    @Override
    public void setValue(byte[] value) {
        setValue(value, value == null ? 0 : value.length * 8);
    }

    /** The number of significant bits. */
    public int getSize() {
        return mSigBits;
    }

    /** The number of bits up to and including the last one bit: the size without the trailing zero bits. */
    public int getLastBit() {
        for (int position = mSigBits - 1; position >= 0; --position)
            if ((mValue[position / 8] & (0x80 >> (position % 8))) != 0) return position + 1;
        return 0;
    }

    public boolean getBit(int position) {
        checkPosition(position);
        return (mValue[position / 8] & (0x80 >> (position % 8))) != 0;
    }

    public void setBit(int position, boolean on) {
        checkPosition(position);
        if (on)
            mValue[position / 8] |= (byte) (0x80 >> (position % 8));
        else
            mValue[position / 8] &= (byte) ~(0x80 >> (position % 8));
    }

    private void checkPosition(int position) {
        if (position < 0 || position >= mSigBits)
            throw new IndexOutOfBoundsException("bit " + position + " of " + mSigBits);
    }

    /**
     * Whether the type has named bits: its values that differ only in trailing 0 bits are one
     * value, since the encoding rules add and remove such bits. The classes of such types say so.
     */
    public boolean hasNamedBits() {
        return false;
    }

    // The number of bits that count: all significant bits, or, with named bits, those up to
    // the last 1 bit.
    private int countedBits() {
        if (!hasNamedBits()) return mSigBits;
        int count = mSigBits;
        while (count > 0 && !getBit(count - 1))
            --count;
        return count;
    }

    /** Equal when the significant bits are equal; the unused bits of the last octet do not count. */
    @Override
    public boolean equals(Object other) {
        if (!(other instanceof BitString) || other.getClass() != getClass()) return false;
        BitString that = (BitString) other;
        int count = countedBits();
        if (that.countedBits() != count) return false;
        for (int i = 0; i < count; ++i)
            if (that.getBit(i) != getBit(i)) return false;
        return true;
    }

    @Override
    public int hashCode() {
        int count = countedBits();
        int hash = count;
        for (int i = 0; i < count; ++i)
            hash = hash * 31 + (getBit(i) ? 1 : 0);
        return hash;
    }

    /** The significant bits, as in ASN.1 value notation ('1010'B). */
    @Override
    public String toString() {
        StringBuilder text = new StringBuilder("'");
        for (int i = 0; i < mSigBits; ++i)
            text.append(getBit(i) ? '1' : '0');
        return text.append("'B").toString();
    }
}
