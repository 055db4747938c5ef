// TeletexString values kept in outside storage.
package com.vyr.asn1;

public class HugeTeletexString extends HugeRestrictedString {
    public HugeTeletexString() {
    }

    public HugeTeletexString(CharStorage storage) {
        super(storage);
    }

    public HugeTeletexString(int[] value) {
        super(value);
    }
}
