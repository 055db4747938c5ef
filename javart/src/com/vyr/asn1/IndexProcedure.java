// Builds the indexes of an indexed information object set when it is made.
package com.vyr.asn1;

public interface IndexProcedure {
    void create(IndexedInfoObjectSet<?> set);
}
