// VisibleString values kept in outside storage.
package com.vyr.asn1;

public class HugeVisibleString extends HugeRestrictedString {
    public HugeVisibleString() {
    }

    public HugeVisibleString(CharStorage storage) {
        super(storage);
    }

    public HugeVisibleString(int[] value) {
        super(value);
    }
}
