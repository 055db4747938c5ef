// An open type whose encoding is kept in outside storage; the value may be kept as well.
package com.vyr.asn1;

import java.io.ByteArrayOutputStream;

public class HugeOpenType extends HugeBinaryString {
    protected AbstractData mDecodedValue;

    public HugeOpenType() {
    }

    public HugeOpenType(ByteStorage encoded) {
        super(encoded);
    }

    public HugeOpenType(AbstractData decoded) {
        mDecodedValue = decoded;
    }

    /** The value and its encoding by the coder, kept in a new storage. */
    public HugeOpenType(AbstractData decoded, Coder coder) throws EncodeFailedException, EncodeNotSupportedException {
        mDecodedValue = decoded;
        ByteArrayOutputStream sink = new ByteArrayOutputStream();
        coder.encode(decoded, sink);
        mStorage = new ByteStorage(sink.toByteArray());
    }

    public AbstractData getDecodedValue() {
        return mDecodedValue;
    }

    public void setDecodedValue(AbstractData decoded) {
        mDecodedValue = decoded;
    }
}
