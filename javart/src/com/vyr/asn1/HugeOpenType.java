// Open type values whose encoding is kept in outside storage.
package com.vyr.asn1;

public class HugeOpenType extends HugeBinaryString {
    public HugeOpenType() {
    }

    public HugeOpenType(ByteStorage encoded) {
        super(encoded);
    }
}
