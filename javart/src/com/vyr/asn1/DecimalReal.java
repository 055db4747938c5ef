// REAL values kept as decimal numbers (the DECIMAL representation); the special values
// NaN, the infinities and minus zero have no decimal form and are kept as such.
package com.vyr.asn1;

import java.math.BigDecimal;

public class DecimalReal extends AbstractReal {
    public static final DecimalReal NOT_A_NUMBER = new DecimalReal(Double.NaN);
    public static final DecimalReal MINUS_INFINITY = new DecimalReal(Double.NEGATIVE_INFINITY);
    public static final DecimalReal PLUS_INFINITY = new DecimalReal(Double.POSITIVE_INFINITY);

    protected BigDecimal mValue = BigDecimal.ZERO; // null for a special value
    protected double mSpecial;                     // the special value when mValue is null

    public DecimalReal() {
    }

    public DecimalReal(String value) {
        mValue = new BigDecimal(value);
    }

    public DecimalReal(BigDecimal value) {
        if (value == null) throw new IllegalArgumentException("a DecimalReal needs a value");
        mValue = value;
    }

    public DecimalReal(double value) {
        setValue(value);
    }

    public DecimalReal(float value) {
        this((double) value);
    }

    /** The largest scale, either way, that decoders accept for a decimal number. */
    public static final int MAX_EXPONENT = 100000;

    /** A new number in place of the value. */
    public void setValue(BigDecimal value) {
        if (value == null) throw new IllegalArgumentException("a DecimalReal needs a value");
        mValue = value;
        mSpecial = 0;
    }

    /**
     * A double in place of the value: a finite one as its exact decimal number, NaN, the
     * infinities and minus zero as special values.
     */
    public void setValue(double value) {
        if (Double.isNaN(value) || Double.isInfinite(value) || Double.doubleToRawLongBits(value) == Long.MIN_VALUE) {
            mValue = null;
            mSpecial = value;
        } else {
            mValue = new BigDecimal(value);
            mSpecial = 0;
        }
    }

    /** Whether a decoded number's scale lies within MAX_EXPONENT either way. */
    public static boolean withinExponents(BigDecimal value) {
        return value.scale() <= MAX_EXPONENT && value.scale() >= -MAX_EXPONENT;
    }

    /** The decimal number, or null for NaN, the infinities and minus zero. */
    public BigDecimal decimalValue() {
        return mValue;
    }

    public double doubleValue() {
        return mValue != null ? mValue.doubleValue() : mSpecial;
    }

    /** Equal numbers are equal whatever their scale (1.0 equals 1.00). */
    @Override
    public boolean equals(Object other) {
        if (!(other instanceof DecimalReal) || other.getClass() != getClass()) return false;
        DecimalReal that = (DecimalReal) other;
        if (mValue == null || that.mValue == null)
            return mValue == null && that.mValue == null && Double.compare(mSpecial, that.mSpecial) == 0;
        return that.mValue.compareTo(mValue) == 0;
    }

    @Override
    public int hashCode() {
        return mValue != null ? mValue.stripTrailingZeros().hashCode() : Double.hashCode(mSpecial);
    }

    @Override
    public String toString() {
        return mValue != null ? mValue.toString() : Double.toString(mSpecial);
    }
}
