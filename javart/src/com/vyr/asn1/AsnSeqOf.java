// SEQUENCE OF values of the doubly linked representation.
package com.vyr.asn1;

public class AsnSeqOf extends SequenceOf {
    public AsnSeqOf() {
    }

    public AsnSeqOf(AbstractData[] elements) {
        super(elements);
    }
}
