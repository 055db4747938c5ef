// The root of every value class that generated code derives from: the questions every
// value answers (is its type a PDU, can it be encoded, its type descriptor) and copying.
package com.vyr.asn1;

import com.vyr.metadata.TypeInfo;
import com.vyr.util.GenericComparator;

public abstract class AbstractData implements Cloneable {
    protected AbstractData() {
    }

    /** Whether the value's type is a PDU; a generated PDU class answers true. */
    public boolean isPDU() {
        return false;
    }

    /** Whether values of the type can be encoded; a generated class may answer false. */
    public boolean isEncodable() {
        return true;
    }

    /** The descriptor of the value's type; a generated class answers with its own, null otherwise. */
    public TypeInfo getTypeInfo() {
        return null;
    }

    /**
     * Whether the value equals another of the same type. A time-optimized class compares
     * its own fields; the classes of the built-in types compare as equals() does.
     */
    public boolean abstractEqualTo(AbstractData that) {
        return equals(that);
    }

    /** The comparison by value; a generated class adds one typed with its own class. */
    public boolean equalTo(AbstractData that) {
        return abstractEqualTo(that);
    }

    /**
     * The comparison that generated validation code makes between a value and one of its
     * value constants: false for no value, true for the value itself, otherwise the
     * value's own comparison by value (abstractEqualTo), so that a time-optimized class
     * compares its fields and a SET OF its elements as a multiset. The comparator stands
     * for the comparison of the parts that are not values; without one, the default
     * instance is meant.
     */
    public boolean equals(GenericComparator comparator, AbstractData that) {
        if (that == this) return true;
        if (that == null) return false;
        return abstractEqualTo(that);
    }

    /**
     * Writes the value in value notation. A time-optimized class writes its own structure;
     * the classes of the built-in types print through the printer's built-in notation.
     */
    public void printValue(com.vyr.asn1printer.DataPrinter printer, java.io.PrintWriter writer) throws Exception {
        printer.printBuiltIn(this, writer);
    }

    /**
     * Checks the value against the constraints of its type and answers true, or throws the
     * failure of the first constraint it breaks. The classes that jalvern writes when
     * -constraints is given explicitly check their constraints; the others, and the classes
     * of the built-in types, have no checks to make.
     */
    public boolean validate() throws ValidateFailedException {
        return true;
    }

    /** A copy of the value; classes holding mutable parts copy them too. */
    @Override
    public AbstractData clone() {
        try {
            return (AbstractData) super.clone();
        } catch (CloneNotSupportedException e) {
            throw new InternalError(e);
        }
    }
}
