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
}
