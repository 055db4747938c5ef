// IA5String values kept in outside storage.
package com.vyr.asn1;

public class HugeIA5String extends HugeRestrictedString {
    public HugeIA5String() {
    }

    public HugeIA5String(CharStorage storage) {
        super(storage);
    }

    public HugeIA5String(int[] value) {
        super(value);
    }
}
