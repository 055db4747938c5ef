// CHARACTER STRING values.
package com.vyr.asn1;

public class UnrestrCharacterString extends AbstractContainer {
    public UnrestrCharacterString() {
    }
}
