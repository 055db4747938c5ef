// Compares values of the same type for the constraint checks of generated classes:
// numbers by value, texts by their characters, other values by equality only.
package com.vyr.util;

public final class GenericComparator {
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
}
