// SEQUENCE values.
package com.vyr.asn1;

public class Sequence extends AbstractContainer {
    public Sequence() {
    }
}
