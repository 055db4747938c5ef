// ENUMERATED values. A generated enumeration class holds one instance per enumerator in
// its array cNamedNumbers (root enumerators, then extension additions) and maps numbers
// to enumerators with its own lookup methods, which may use the table search here.
package com.vyr.asn1;

public class Enumerated extends AbstractData {
    /** The names of the enumerators; a time-optimized class has a list of its own. */
    protected static final String[] cConstantNameList = null;

    protected long mValue;

    protected Enumerated() {
    }

    protected Enumerated(long value) {
        mValue = value;
    }

    public long longValue() {
        return mValue;
    }

    /** The enumerators of the type, in their order; a generated class answers with its array. */
    public Enumerated[] getNamedNumbers() {
        return new Enumerated[0];
    }

    /** The enumerator's index in the type's list, -1 for a value that names none. */
    public int indexOf() {
        Enumerated[] numbers = getNamedNumbers();
        return indexOfValue(mValue, numbers, 0, numbers.length);
    }

    /** The enumerator with the value, or null. */
    public Enumerated lookupValue(long value) {
        Enumerated[] numbers = getNamedNumbers();
        int index = indexOfValue(value, numbers, 0, numbers.length);
        return index < 0 ? null : numbers[index];
    }

    /** The name of the enumerator, or null when it is not known. */
    public String name() {
        return null;
    }

    public boolean hasLinearNumbers() {
        return false;
    }

    public long getFirstNumber() {
        Enumerated[] numbers = getNamedNumbers();
        return numbers.length > 0 ? numbers[0].mValue : 0;
    }

    /** Whether the value is the unknown enumerator of an extensible enumeration. */
    public boolean isUnknownEnumerator() {
        return false;
    }

    /** The unknown enumerator of an extensible enumeration, or null. */
    public Enumerated getUnknownEnumerator() {
        return null;
    }

    /**
     * The index of the enumerator with the value among the entries from..to-1 of the array
     * (those that are present), -1 when none has it.
     */
    public static int indexOfValue(long value, Enumerated[] numbers, int from, int to) {
        if (numbers == null) return -1;
        int end = Math.min(to, numbers.length);
        for (int i = Math.max(from, 0); i < end; ++i)
            if (numbers[i] != null && numbers[i].mValue == value) return i;
        return -1;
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

    /** The enumerator's name (from the type descriptor when the class keeps no list), else its number. */
    @Override
    public String toString() {
        String name = name();
        if (name == null && !isUnknownEnumerator() && getTypeInfo() instanceof com.vyr.metadata.EnumeratedInfo
                && ((com.vyr.metadata.EnumeratedInfo) getTypeInfo()).members != null)
            name = ((com.vyr.metadata.EnumeratedInfo) getTypeInfo()).members.nameOf(mValue);
        return name != null ? name : Long.toString(mValue);
    }
}
