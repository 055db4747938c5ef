// UniversalString values kept in outside storage.
package com.vyr.asn1;

public class HugeUniversalString extends HugeRestrictedString {
    public HugeUniversalString() {
    }

    public HugeUniversalString(CharStorage storage) {
        super(storage);
    }

    public HugeUniversalString(int[] value) {
        super(value);
    }
}
