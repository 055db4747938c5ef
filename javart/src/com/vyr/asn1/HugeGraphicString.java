// GraphicString values kept in outside storage.
package com.vyr.asn1;

public class HugeGraphicString extends HugeRestrictedString {
    public HugeGraphicString() {
    }

    public HugeGraphicString(CharStorage storage) {
        super(storage);
    }

    public HugeGraphicString(int[] value) {
        super(value);
    }
}
