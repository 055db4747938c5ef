// Relay-safe Set values whose unknown extensions are kept in outside storage.
package com.vyr.asn1;

public class HugeRelaySafeSet extends RelaySafeSet implements HugeRelaySafe {
    public HugeRelaySafeSet() {
    }
}
