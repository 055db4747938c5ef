// Relay-safe ENUMERATED values whose unknown enumerator may come as a name (XER, JSON).
package com.vyr.asn1;

public class XRelaySafeEnumerated extends RelaySafeEnumerated {
    protected String mUnknownName;

    protected XRelaySafeEnumerated() {
    }

    protected XRelaySafeEnumerated(long value) {
        super(value);
    }

    protected XRelaySafeEnumerated(long value, String transferSyntaxID) {
        super(value, transferSyntaxID);
    }

    /** An unknown enumerator known by its XML name. */
    protected XRelaySafeEnumerated(String value, String transferSyntaxID) {
        super(-1, transferSyntaxID);
        mUnknownName = value;
    }

    /** The XML name of an unknown enumerator, or null. */
    public String getUnknownName() {
        return mUnknownName;
    }

    /** The name that a text rule (XER, JSON) writes back for the unknown enumerator, or null. */
    public String getXValue() {
        return mUnknownName;
    }
}
