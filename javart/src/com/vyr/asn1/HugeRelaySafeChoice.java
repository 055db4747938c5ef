// Relay-safe CHOICE values whose unknown alternative is kept in outside storage.
package com.vyr.asn1;

public class HugeRelaySafeChoice extends RelaySafeChoice implements HugeRelaySafe {
    public HugeRelaySafeChoice() {
    }
}
