// Relay-safe ENUMERATED values that also keep an unknown enumerator's XML name.
package com.vyr.asn1;

public class XRelaySafeEnumerated extends RelaySafeEnumerated {
    protected String mUnknownName;

    protected XRelaySafeEnumerated() {
    }

    protected XRelaySafeEnumerated(long value, int index) {
        super(value, index);
    }

    /** The XML name of an unknown enumerator, or null. */
    public String getUnknownName() {
        return mUnknownName;
    }
}
