// The base class of the restricted character strings kept in outside storage.
package com.vyr.asn1;

public abstract class HugeRestrictedString extends HugeString {
    protected HugeRestrictedString() {
    }

    protected HugeRestrictedString(CharStorage storage) {
        super(storage);
    }

    protected HugeRestrictedString(int[] value) {
        super(value);
    }
}
