// REAL values held as decimal numbers (the DECIMAL representation).
package com.vyr.asn1;

import java.math.BigDecimal;

public class DecimalReal extends AbstractReal {
    protected BigDecimal mValue = BigDecimal.ZERO;

    public DecimalReal() {
    }

    public DecimalReal(String value) {
        mValue = new BigDecimal(value);
    }

    public DecimalReal(BigDecimal value) {
        if (value == null) throw new IllegalArgumentException("a DecimalReal needs a value");
        mValue = value;
    }

    public BigDecimal decimalValue() {
        return mValue;
    }

    /** Equal numbers are equal whatever their scale (1.0 equals 1.00). */
    @Override
    public boolean equals(Object other) {
        return other instanceof DecimalReal && other.getClass() == getClass()
                && ((DecimalReal) other).mValue.compareTo(mValue) == 0;
    }

    @Override
    public int hashCode() {
        return mValue.stripTrailingZeros().hashCode();
    }

    @Override
    public String toString() {
        return mValue.toString();
    }
}
