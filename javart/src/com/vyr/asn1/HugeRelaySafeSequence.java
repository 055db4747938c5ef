// Relay-safe Sequence values whose unknown extensions are kept in outside storage.
package com.vyr.asn1;

public class HugeRelaySafeSequence extends RelaySafeSequence implements HugeRelaySafe {
    public HugeRelaySafeSequence() {
    }
}
