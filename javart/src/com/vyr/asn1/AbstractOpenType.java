// The base class of open types: a value held either as its encoding (octets of some rule)
// or as the decoded value of a known type, or both. An open type constrained by a
// component relation names the types it may hold with an enumeration of its own (a
// generated "Constrained" class); the type of a decoded value is found through the map
// from the type descriptors (or the classes) of those types to the enumeration's constants.
package com.vyr.asn1;

import java.io.ByteArrayOutputStream;
import java.util.Arrays;
import java.util.Map;

public abstract class AbstractOpenType extends AbstractData {
    protected byte[] mEncoded;
    protected AbstractData mDecodedValue;
    @SuppressWarnings("rawtypes")
    protected Enum mTypeID;

    protected AbstractOpenType() {
    }

    protected AbstractOpenType(byte[] encoded) {
        mEncoded = encoded;
    }

    protected AbstractOpenType(AbstractData decoded) {
        mDecodedValue = decoded;
    }

    /** The value encoded by the coder; the value is kept as well. */
    protected AbstractOpenType(AbstractData decoded, Coder coder) throws EncodeFailedException, EncodeNotSupportedException {
        mDecodedValue = decoded;
        ByteArrayOutputStream sink = new ByteArrayOutputStream();
        coder.encode(decoded, sink);
        mEncoded = sink.toByteArray();
    }

    public byte[] getEncodedValue() {
        return mEncoded;
    }

    public void setEncodedValue(byte[] encoded) {
        mEncoded = encoded;
    }

    public AbstractData getDecodedValue() {
        return mDecodedValue;
    }

    public void setDecodedValue(AbstractData decoded) {
        mDecodedValue = decoded;
    }

    /**
     * The constant that names the type of the value: the one set with the value, else the
     * one the type-id map gives for the decoded value's type descriptor, or for its class
     * (a value without a descriptor: a run-time class, or a time-optimized class); null when
     * none of them.
     */
    @SuppressWarnings("rawtypes")
    public Enum getTypeID() {
        if (mTypeID != null) return mTypeID;
        Map<AbstractData, Enum> map = getTypeIdsMap();
        if (map == null || mDecodedValue == null) return null;
        Object descriptor = mDecodedValue.getTypeInfo();
        Enum id = descriptor != null ? map.get(descriptor) : null;
        return id != null ? id : map.get(mDecodedValue.getClass());
    }

    @SuppressWarnings("rawtypes")
    public void setTypeID(Enum id) {
        mTypeID = id;
    }

    /** The map from type descriptors to type constants; a generated "Constrained" class answers. */
    @SuppressWarnings("rawtypes")
    public Map<AbstractData, Enum> getTypeIdsMap() {
        return null;
    }

    /**
     * Fills a type-id map: the i-th descriptor maps to the i-th constant (the descriptors of
     * the possible types in the order of the enumeration; its last constant, "_unknown",
     * has none).
     */
    @SuppressWarnings({"rawtypes", "unchecked"})
    protected static Map<AbstractData, Enum> initTypeIdsMap(Map<AbstractData, Enum> map, Enum[] ids,
            Object... descriptors) {
        Map raw = map;
        for (int i = 0; i < descriptors.length && i < ids.length; ++i)
            raw.put(descriptors[i], ids[i]);
        return map;
    }

    @Override
    public AbstractOpenType clone() {
        AbstractOpenType copy = (AbstractOpenType) super.clone();
        if (mEncoded != null) copy.mEncoded = mEncoded.clone();
        if (mDecodedValue != null) copy.mDecodedValue = mDecodedValue.clone();
        return copy;
    }

    /** Equal decoded values, or (without them) equal encodings. */
    @Override
    public boolean equals(Object other) {
        if (!(other instanceof AbstractOpenType) || other.getClass() != getClass()) return false;
        AbstractOpenType that = (AbstractOpenType) other;
        if (mDecodedValue != null || that.mDecodedValue != null)
            return mDecodedValue != null && mDecodedValue.equals(that.mDecodedValue);
        return Arrays.equals(mEncoded, that.mEncoded);
    }

    @Override
    public int hashCode() {
        return mDecodedValue != null ? mDecodedValue.hashCode() : Arrays.hashCode(mEncoded);
    }
}
