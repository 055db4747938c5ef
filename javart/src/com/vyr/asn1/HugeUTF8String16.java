// UTF8String16 values kept in outside storage.
package com.vyr.asn1;

public class HugeUTF8String16 extends HugeString {
    public HugeUTF8String16() {
    }

    public HugeUTF8String16(CharStorage storage) {
        super(storage);
    }

    public HugeUTF8String16(int[] value) {
        super(value);
    }
}
