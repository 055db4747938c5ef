// The mark of relay-safe values whose unknown extensions are kept in outside storage.
package com.vyr.asn1;

public interface HugeRelaySafe extends RelaySafe {
}
