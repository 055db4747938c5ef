// The base class of open types: a value held either as its encoding (octets of some rule)
// or as the decoded value of a known type, or both.
package com.vyr.asn1;

import java.util.Arrays;

public abstract class AbstractOpenType extends AbstractData {
    protected byte[] mEncoded;
    protected AbstractData mDecoded;

    protected AbstractOpenType() {
    }

    protected AbstractOpenType(byte[] encoded) {
        mEncoded = encoded;
    }

    protected AbstractOpenType(AbstractData decoded) {
        mDecoded = decoded;
    }

    public byte[] getEncodedValue() {
        return mEncoded;
    }

    public void setEncodedValue(byte[] encoded) {
        mEncoded = encoded;
    }

    public AbstractData getDecodedValue() {
        return mDecoded;
    }

    public void setDecodedValue(AbstractData decoded) {
        mDecoded = decoded;
    }

    @Override
    public AbstractOpenType clone() {
        AbstractOpenType copy = (AbstractOpenType) super.clone();
        if (mEncoded != null) copy.mEncoded = mEncoded.clone();
        if (mDecoded != null) copy.mDecoded = mDecoded.clone();
        return copy;
    }

    /** Equal decoded values, or (without them) equal encodings. */
    @Override
    public boolean equals(Object other) {
        if (!(other instanceof AbstractOpenType) || other.getClass() != getClass()) return false;
        AbstractOpenType that = (AbstractOpenType) other;
        if (mDecoded != null || that.mDecoded != null)
            return mDecoded != null && mDecoded.equals(that.mDecoded);
        return Arrays.equals(mEncoded, that.mEncoded);
    }

    @Override
    public int hashCode() {
        return mDecoded != null ? mDecoded.hashCode() : Arrays.hashCode(mEncoded);
    }
}
