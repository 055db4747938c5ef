// A deferred component whose encoding is kept in outside storage.
package com.vyr.asn1;

public class HugeDeferredComponent extends HugeBinaryString {
    public HugeDeferredComponent() {
    }

    public HugeDeferredComponent(ByteStorage encoded) {
        super(encoded);
    }
}
