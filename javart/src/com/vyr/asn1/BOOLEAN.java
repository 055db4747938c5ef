// BOOLEAN values.
package com.vyr.asn1;

public class BOOLEAN extends AbstractData {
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
