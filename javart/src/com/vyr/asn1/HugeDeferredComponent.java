// A deferred component whose encoding is kept in outside storage.
package com.vyr.asn1;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.util.Arrays;

public class HugeDeferredComponent extends AbstractData {
    protected ByteStorage mEncoded;
    protected AbstractData mDecodedValue;

    public HugeDeferredComponent() {
    }

    public HugeDeferredComponent(ByteStorage encoded) {
        mEncoded = encoded;
    }

    public HugeDeferredComponent(AbstractData decoded) {
        mDecodedValue = decoded;
    }

    public ByteStorage getEncodedValue() {
        return mEncoded;
    }

    public void setEncodedValue(ByteStorage encoded) {
        mEncoded = encoded;
    }

    public AbstractData getDecodedValue() {
        return mDecodedValue;
    }

    public void setDecodedValue(AbstractData decoded) {
        mDecodedValue = decoded;
    }

    /** Decodes the kept encoding with the coder into a value of the prototype's type and keeps it. */
    public void decode(Coder coder, AbstractData prototype) throws DecodeNotSupportedException, DecodeFailedException {
        if (mEncoded == null) throw new DecodeFailedException("the deferred component holds no encoding");
        mDecodedValue = coder.decode(new ByteArrayInputStream(mEncoded.toByteArray()), prototype);
    }

    /** Encodes the kept value with the coder into a new storage. */
    public void encode(Coder coder) throws EncodeNotSupportedException, EncodeFailedException {
        if (mDecodedValue == null) throw new EncodeFailedException("the deferred component holds no value");
        ByteArrayOutputStream sink = new ByteArrayOutputStream();
        coder.encode(mDecodedValue, sink);
        mEncoded = new ByteStorage(sink.toByteArray());
    }

    @Override
    public HugeDeferredComponent clone() {
        HugeDeferredComponent copy = (HugeDeferredComponent) super.clone();
        if (mEncoded != null) copy.mEncoded = new ByteStorage(mEncoded.toByteArray());
        if (mDecodedValue != null) copy.mDecodedValue = mDecodedValue.clone();
        return copy;
    }

    @Override
    public boolean equals(Object other) {
        if (!(other instanceof HugeDeferredComponent) || other.getClass() != getClass()) return false;
        HugeDeferredComponent that = (HugeDeferredComponent) other;
        if (mDecodedValue != null || that.mDecodedValue != null)
            return mDecodedValue != null && mDecodedValue.equals(that.mDecodedValue);
        return that.mEncoded != null && mEncoded != null
                && Arrays.equals(mEncoded.toByteArray(), that.mEncoded.toByteArray());
    }

    @Override
    public int hashCode() {
        return mDecodedValue != null ? mDecodedValue.hashCode() : mEncoded != null ? Arrays.hashCode(mEncoded.toByteArray()) : 0;
    }
}
