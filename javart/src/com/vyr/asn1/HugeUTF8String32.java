// UTF8String32 values kept in outside storage.
package com.vyr.asn1;

public class HugeUTF8String32 extends HugeString {
    public HugeUTF8String32() {
    }

    public HugeUTF8String32(CharStorage storage) {
        super(storage);
    }

    public HugeUTF8String32(int[] value) {
        super(value);
    }
}
