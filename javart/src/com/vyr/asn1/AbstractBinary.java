// The base class of values held as octets (BIT STRING, OCTET STRING).
package com.vyr.asn1;

import java.util.Arrays;

public abstract class AbstractBinary extends AbstractData {
    protected byte[] mValue = new byte[0];

    protected AbstractBinary() {
    }

    protected AbstractBinary(byte[] value) {
        setValue(value);
    }

    /** The octets (the array itself, not a copy). */
    public byte[] byteArrayValue() {
        return mValue;
    }

    public void setValue(byte[] value) {
        if (value == null) throw new IllegalArgumentException("a binary value needs its octets");
        mValue = value;
    }

    @Override
    public AbstractBinary clone() {
        AbstractBinary copy = (AbstractBinary) super.clone();
        copy.mValue = mValue.clone();
        return copy;
    }

    @Override
    public boolean equals(Object other) {
        return other instanceof AbstractBinary && other.getClass() == getClass()
                && Arrays.equals(((AbstractBinary) other).mValue, mValue);
    }

    @Override
    public int hashCode() {
        return Arrays.hashCode(mValue);
    }

    /** The octets in hexadecimal, as in ASN.1 value notation ('0A1B'H). */
    @Override
    public String toString() {
        StringBuilder text = new StringBuilder("'");
        for (byte b : mValue)
            text.append(String.format("%02X", b & 0xFF));
        return text.append("'H").toString();
    }
}
