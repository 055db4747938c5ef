// EMBEDDED PDV values.
package com.vyr.asn1;

public class EmbeddedPDV extends AbstractContainer {
    public EmbeddedPDV() {
    }
}
