// BIT STRING values kept in outside storage, with their number of significant bits.
package com.vyr.asn1;

public class HugeBitString extends HugeBinaryString {
    protected long mSigBits;

    public HugeBitString() {
    }

    /** All bits of the storage are significant. */
    public HugeBitString(ByteStorage value) {
        super(value);
        mSigBits = value.size() * 8;
    }

    public HugeBitString(ByteStorage value, long sigBits) {
        super(value);
        if (sigBits < 0 || sigBits > value.size() * 8)
            throw new IllegalArgumentException(sigBits + " significant bits do not fit " + value.size() + " octets");
        mSigBits = sigBits;
    }

    public long getSize() {
        return mSigBits;
    }

    /** The octets as the value's storage, of which the first `sigBits` bits are significant. */
    public void setValue(byte[] octets, long sigBits) {
        if (sigBits < 0 || sigBits > octets.length * 8L)
            throw new IllegalArgumentException(sigBits + " significant bits do not fit " + octets.length + " octets");
        mStorage.clear();
        mStorage.append(octets, 0, octets.length);
        mSigBits = sigBits;
    }
}
