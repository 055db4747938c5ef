// Octets kept in outside storage (HugeBitString, HugeOctetString, HugeOpenType).
package com.vyr.asn1;

import java.io.ByteArrayOutputStream;

public class ByteStorage implements Storage {
    private final ByteArrayOutputStream mBytes = new ByteArrayOutputStream();

    public ByteStorage() {
    }

    public ByteStorage(byte[] contents) {
        mBytes.write(contents, 0, contents.length);
    }

    public void append(byte[] octets, int offset, int length) {
        mBytes.write(octets, offset, length);
    }

    public byte[] toByteArray() {
        return mBytes.toByteArray();
    }

    @Override
    public long size() {
        return mBytes.size();
    }

    @Override
    public void clear() {
        mBytes.reset();
    }
}
