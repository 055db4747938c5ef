// GeneralString values kept in outside storage.
package com.vyr.asn1;

public class HugeGeneralString extends HugeRestrictedString {
    public HugeGeneralString() {
    }

    public HugeGeneralString(CharStorage storage) {
        super(storage);
    }

    public HugeGeneralString(int[] value) {
        super(value);
    }
}
