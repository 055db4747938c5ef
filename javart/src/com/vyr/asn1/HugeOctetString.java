// OCTET STRING values kept in outside storage.
package com.vyr.asn1;

public class HugeOctetString extends HugeBinaryString {
    public HugeOctetString() {
    }

    public HugeOctetString(ByteStorage storage) {
        super(storage);
    }
}
