// The base class of the character string types: the value is a Java string; each string
// type may refuse characters that its alphabet lacks.
package com.vyr.asn1;

public abstract class AbstractString extends AbstractData {
    protected String mValue = "";

    protected AbstractString() {
    }

    protected AbstractString(String value) {
        setValue(value);
    }

    public String stringValue() {
        return mValue;
    }

    /** Sets the value; a character outside the type's alphabet is refused. */
    public void setValue(String value) {
        if (value == null) throw new IllegalArgumentException("a string value needs its text");
        for (int i = 0; i < value.length(); i = value.offsetByCodePoints(i, 1)) {
            int c = value.codePointAt(i);
            if (!allowed(c))
                throw new IllegalArgumentException(
                        String.format("the character U+%04X is not allowed in a %s", c, getClass().getSimpleName()));
        }
        mValue = value;
    }

    /** Whether the character belongs to the type's alphabet; every character by default. */
    protected boolean allowed(int c) {
        return true;
    }

    public int getSize() {
        return mValue.codePointCount(0, mValue.length());
    }

    @Override
    public boolean equals(Object other) {
        return other instanceof AbstractString && other.getClass() == getClass()
                && ((AbstractString) other).mValue.equals(mValue);
    }

    @Override
    public int hashCode() {
        return mValue.hashCode();
    }

    @Override
    public String toString() {
        return "\"" + mValue.replace("\"", "\"\"") + "\"";
    }
}
