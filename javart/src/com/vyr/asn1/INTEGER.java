// INTEGER values that fit a Java long.
package com.vyr.asn1;

public class INTEGER extends AbstractData {
    /** The type object of this built-in type: the value of a type field that names it. */
    public static final ASN1Type _type = new ASN1Type("com.vyr.asn1", "INTEGER");

    protected long mValue;

    public INTEGER() {
    }

    public INTEGER(long value) {
        mValue = value;
    }

    public long longValue() {
        return mValue;
    }

    /** The value as an int; a value outside the int range is refused. */
    public int intValue() {
        if (mValue < Integer.MIN_VALUE || mValue > Integer.MAX_VALUE)
            throw new ArithmeticException("the value " + mValue + " does not fit an int");
        return (int) mValue;
    }

    public void setValue(long value) {
        mValue = value;
    }

    @Override
    public boolean equals(Object other) {
        return other instanceof INTEGER && other.getClass() == getClass() && ((INTEGER) other).mValue == mValue;
    }

    @Override
    public int hashCode() {
        return Long.hashCode(mValue);
    }

    @Override
    public String toString() {
        return Long.toString(mValue);
    }
}
