// BOOLEAN values.
package com.vyr.asn1;

public class BOOLEAN extends AbstractData {
    /** The type object of this built-in type: the value of a type field that names it. */
    public static final ASN1Type _type = new ASN1Type("com.vyr.asn1", "BOOLEAN");

    protected boolean mValue;

    public BOOLEAN() {
    }

    public BOOLEAN(boolean value) {
        mValue = value;
    }

    public boolean booleanValue() {
        return mValue;
    }

    public void setValue(boolean value) {
        mValue = value;
    }

    @Override
    public boolean equals(Object other) {
        return other instanceof BOOLEAN && other.getClass() == getClass() && ((BOOLEAN) other).mValue == mValue;
    }

    @Override
    public int hashCode() {
        return Boolean.hashCode(mValue);
    }

    @Override
    public String toString() {
        return mValue ? "TRUE" : "FALSE";
    }
}
