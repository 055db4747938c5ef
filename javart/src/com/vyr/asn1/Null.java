// The NULL value.
package com.vyr.asn1;

public class Null extends AbstractData {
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
