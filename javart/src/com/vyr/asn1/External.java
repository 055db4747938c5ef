// EXTERNAL values.
package com.vyr.asn1;

public class External extends AbstractContainer {
    public External() {
    }
}
