// Compares values for the constraint checks and the equality methods of generated
// classes: numbers by value, texts by their characters, other values by their own
// equality. The instance is what generated code hands to a value's comparison.
package com.vyr.util;

import java.util.Arrays;

public final class GenericComparator {
    /** The comparator generated code passes on. */
    public static final GenericComparator instance = new GenericComparator();

    private GenericComparator() {
    }

    /** -1, 0 or 1 for two comparable values of one kind; an exception otherwise. */
    @SuppressWarnings({"unchecked", "rawtypes"})
    public static int compare(Object a, Object b) {
        if (a == null || b == null) throw new IllegalArgumentException("nothing to compare");
        if (a instanceof Comparable && a.getClass() == b.getClass()) return Integer.signum(((Comparable) a).compareTo(b));
        throw new IllegalArgumentException(a.getClass().getSimpleName() + " and " + b.getClass().getSimpleName()
                + " are not ordered");
    }

    /** Whether two values are equal: both null, equal arrays, or equal by their own equality. */
    public boolean equals(Object a, Object b) {
        if (a == b) return true;
        if (a == null || b == null) return false;
        if (a instanceof byte[] && b instanceof byte[]) return Arrays.equals((byte[]) a, (byte[]) b);
        if (a instanceof int[] && b instanceof int[]) return Arrays.equals((int[]) a, (int[]) b);
        if (a instanceof long[] && b instanceof long[]) return Arrays.equals((long[]) a, (long[]) b);
        if (a instanceof Object[] && b instanceof Object[]) return Arrays.deepEquals((Object[]) a, (Object[]) b);
        return a.equals(b);
    }

    /** A hash code that agrees with equals(Object, Object). */
    public int hashCode(Object a) {
        if (a == null) return 0;
        if (a instanceof byte[]) return Arrays.hashCode((byte[]) a);
        if (a instanceof int[]) return Arrays.hashCode((int[]) a);
        if (a instanceof long[]) return Arrays.hashCode((long[]) a);
        if (a instanceof Object[]) return Arrays.deepHashCode((Object[]) a);
        return a.hashCode();
    }
}
