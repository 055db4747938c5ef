// A component whose decoding is deferred (the DeferDecoding directive): its encoding is
// kept until the application asks for the value.
package com.vyr.asn1;

public class DeferredComponent extends AbstractOpenType {
    public DeferredComponent() {
    }

    public DeferredComponent(byte[] encoded) {
        super(encoded);
    }

    public DeferredComponent(AbstractData decoded) {
        super(decoded);
    }
}
