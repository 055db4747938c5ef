// SEQUENCE OF values: the order of the elements matters.
package com.vyr.asn1;

public class SequenceOf extends AbstractCollection {
    public SequenceOf() {
    }

    public SequenceOf(AbstractData[] elements) {
        super(elements);
    }
}
