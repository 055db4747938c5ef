// ENUMERATED values that keep an enumerator unknown to this version of the specification
// (-relaySafe): the value and the transfer syntax it came in.
package com.vyr.asn1;

public class RelaySafeEnumerated extends Enumerated implements RelaySafe {
    protected String mTransferSyntaxID;

    protected RelaySafeEnumerated() {
    }

    protected RelaySafeEnumerated(long value) {
        super(value);
    }

    protected RelaySafeEnumerated(long value, String transferSyntaxID) {
        super(value);
        mTransferSyntaxID = transferSyntaxID;
    }

    /** The transfer syntax of an unknown enumerator, or null. */
    public String getTransferSyntaxID() {
        return mTransferSyntaxID;
    }

    /** The coder that decoded an unknown enumerator (its toString()), or null. */
    public String getRelayID() {
        return mTransferSyntaxID;
    }

    @Override
    public boolean hasUnknownExtensions() {
        return indexOf() < 0;
    }
}
