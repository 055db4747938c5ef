// The mark of a value class that keeps the extensions it does not know, so that a relay
// can pass them on unchanged.
package com.vyr.asn1;

public interface RelaySafe {
    /** Whether the value carries extensions that its type does not know. */
    boolean hasUnknownExtensions();
}
