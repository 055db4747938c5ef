// A type object: makes new instances of its value class. Generated PDU classes of the
// time-optimized form hold one as their static "_type" member.
package com.vyr.asn1;

public abstract class ASN1Type {
    protected ASN1Type() {
    }

    /** A new value of the type, in its initial state. */
    public abstract AbstractData newInstance();
}
