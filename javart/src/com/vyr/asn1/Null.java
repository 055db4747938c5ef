// The NULL value.
package com.vyr.asn1;

public class Null extends AbstractData {
    /** The type object of this built-in type: the value of a type field that names it. */
    public static final ASN1Type _type = new ASN1Type("com.vyr.asn1", "Null");

    /** The one NULL value, where a value is written as a constant. */
    public static final Null VALUE = new Null();

    public Null() {
    }

    @Override
    public boolean equals(Object other) {
        return other != null && other.getClass() == getClass();
    }

    @Override
    public int hashCode() {
        return getClass().hashCode();
    }

    @Override
    public String toString() {
        return "NULL";
    }
}
