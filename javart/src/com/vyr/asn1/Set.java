// SET values.
package com.vyr.asn1;

public class Set extends AbstractContainer {
    public Set() {
    }
}
