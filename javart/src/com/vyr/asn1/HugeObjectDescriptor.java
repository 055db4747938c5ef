// ObjectDescriptor values kept in outside storage.
package com.vyr.asn1;

public class HugeObjectDescriptor extends HugeRestrictedString {
    public HugeObjectDescriptor() {
    }

    public HugeObjectDescriptor(CharStorage storage) {
        super(storage);
    }

    public HugeObjectDescriptor(int[] value) {
        super(value);
    }
}
