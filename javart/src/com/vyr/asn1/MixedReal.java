// REAL values of a type that takes both binary and decimal forms: a double, or a decimal
// text when the value was given in decimal.
package com.vyr.asn1;

public class MixedReal extends Real {
    protected String mDecimal;

    public MixedReal() {
    }

    public MixedReal(double value) {
        super(value);
    }

    public MixedReal(String decimal) {
        setDecimal(decimal);
    }

    /** The decimal text, or null when the value is binary. */
    public String getDecimal() {
        return mDecimal;
    }

    public void setDecimal(String decimal) {
        mValue = Double.parseDouble(decimal);
        mDecimal = decimal;
    }

    /** A binary value: the decimal text, if any, no longer stands for it. */
    @Override
    public void setValue(double value) {
        super.setValue(value);
        mDecimal = null;
    }

    /** The base of the form the value is held in: 10 with a decimal text, else 2. */
    public int getBase() {
        return mDecimal != null ? 10 : 2;
    }
}
