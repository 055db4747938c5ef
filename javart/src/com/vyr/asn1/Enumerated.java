// ENUMERATED values: the enumerator's number and its index in the type's list.
// Generated enumeration classes hold one constant per enumerator.
package com.vyr.asn1;

public class Enumerated extends AbstractData {
    protected long mValue;
    protected int mIndex = -1;

    protected Enumerated() {
    }

    protected Enumerated(long value, int index) {
        mValue = value;
        mIndex = index;
    }

    public long longValue() {
        return mValue;
    }

    /** The enumerator's index in the type's list, -1 for a value that names none. */
    public int indexOf() {
        return mIndex;
    }

    @Override
    public boolean equals(Object other) {
        return other instanceof Enumerated && other.getClass() == getClass()
                && ((Enumerated) other).mValue == mValue;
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
