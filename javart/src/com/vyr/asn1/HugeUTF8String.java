// UTF8String values kept in outside storage.
package com.vyr.asn1;

public class HugeUTF8String extends HugeString {
    public HugeUTF8String() {
    }

    public HugeUTF8String(CharStorage storage) {
        super(storage);
    }

    public HugeUTF8String(int[] value) {
        super(value);
    }
}
