// REAL values held as a double.
package com.vyr.asn1;

public class Real extends AbstractReal {
    /** The type object of this built-in type: the value of a type field that names it. */
    public static final ASN1Type _type = new ASN1Type("com.vyr.asn1", "Real");

    /** The special values. */
    public static final Real NOT_A_NUMBER = new Real(Double.NaN);
    public static final Real MINUS_INFINITY = new Real(Double.NEGATIVE_INFINITY);
    public static final Real PLUS_INFINITY = new Real(Double.POSITIVE_INFINITY);

    protected double mValue;

    public Real() {
    }

    public Real(double value) {
        mValue = value;
    }

    public double doubleValue() {
        return mValue;
    }

    public void setValue(double value) {
        mValue = value;
    }

    /** Equal bit patterns are equal values: NaN equals NaN, 0.0 differs from -0.0. */
    @Override
    public boolean equals(Object other) {
        return other instanceof Real && other.getClass() == getClass()
                && Double.doubleToLongBits(((Real) other).mValue) == Double.doubleToLongBits(mValue);
    }

    @Override
    public int hashCode() {
        return Double.hashCode(mValue);
    }

    @Override
    public String toString() {
        return Double.toString(mValue);
    }
}
