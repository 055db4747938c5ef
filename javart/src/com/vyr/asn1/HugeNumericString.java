// NumericString values kept in outside storage.
package com.vyr.asn1;

public class HugeNumericString extends HugeRestrictedString {
    public HugeNumericString() {
    }

    public HugeNumericString(CharStorage storage) {
        super(storage);
    }

    public HugeNumericString(int[] value) {
        super(value);
    }
}
