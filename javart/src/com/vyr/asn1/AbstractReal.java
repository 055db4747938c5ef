// The base class of the REAL forms.
package com.vyr.asn1;

public abstract class AbstractReal extends AbstractData {
    protected AbstractReal() {
    }
}
