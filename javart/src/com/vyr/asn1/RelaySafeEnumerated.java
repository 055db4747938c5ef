// ENUMERATED values that keep an enumerator unknown to this version of the specification
// (-relaySafe): the value and the transfer syntax it came in.
package com.vyr.asn1;

public class RelaySafeEnumerated extends Enumerated implements RelaySafe {
    protected String mTransferSyntaxID;
    // Made by the constructor of unknown enumerators, which keeps the transfer syntax.
    private boolean mUnknown;

    protected RelaySafeEnumerated() {
    }

    protected RelaySafeEnumerated(long value) {
        super(value);
    }

    protected RelaySafeEnumerated(long value, String transferSyntaxID) {
        super(value);
        mTransferSyntaxID = transferSyntaxID;
        mUnknown = true;
    }

    /** The transfer syntax of an unknown enumerator, or null. */
    public String getTransferSyntaxID() {
        return mTransferSyntaxID;
    }

    /** The coder (its toString()) that decoded the unknown enumerator, or null. */
    public String getRelayID() {
        return mTransferSyntaxID;
    }

    @Override
    public boolean isUnknownEnumerator() {
        return mUnknown;
    }

    @Override
    public boolean hasUnknownExtensions() {
        return indexOf() < 0;
    }
}
