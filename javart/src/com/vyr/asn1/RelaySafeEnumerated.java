// ENUMERATED values of an extensible type that keep an unknown enumerator's number.
package com.vyr.asn1;

public class RelaySafeEnumerated extends Enumerated implements RelaySafe {
    protected RelaySafeEnumerated() {
    }

    protected RelaySafeEnumerated(long value, int index) {
        super(value, index);
    }

    @Override
    public boolean hasUnknownExtensions() {
        return mIndex < 0;
    }
}
