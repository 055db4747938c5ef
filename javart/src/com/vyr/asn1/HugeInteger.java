// INTEGER values of any size.
package com.vyr.asn1;

import java.math.BigInteger;

public class HugeInteger extends AbstractData {
    protected BigInteger mValue = BigInteger.ZERO;

    public HugeInteger() {
    }

    public HugeInteger(BigInteger value) {
        setValue(value);
    }

    public HugeInteger(long value) {
        mValue = BigInteger.valueOf(value);
    }

    public BigInteger bigIntegerValue() {
        return mValue;
    }

    public void setValue(BigInteger value) {
        if (value == null) throw new IllegalArgumentException("a HugeInteger needs a value");
        mValue = value;
    }

    @Override
    public boolean equals(Object other) {
        return other instanceof HugeInteger && other.getClass() == getClass()
                && ((HugeInteger) other).mValue.equals(mValue);
    }

    @Override
    public int hashCode() {
        return mValue.hashCode();
    }

    @Override
    public String toString() {
        return mValue.toString();
    }
}
