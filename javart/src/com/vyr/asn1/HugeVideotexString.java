// VideotexString values kept in outside storage.
package com.vyr.asn1;

public class HugeVideotexString extends HugeRestrictedString {
    public HugeVideotexString() {
    }

    public HugeVideotexString(CharStorage storage) {
        super(storage);
    }

    public HugeVideotexString(int[] value) {
        super(value);
    }
}
