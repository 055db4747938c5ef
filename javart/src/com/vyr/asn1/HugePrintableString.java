// PrintableString values kept in outside storage.
package com.vyr.asn1;

public class HugePrintableString extends HugeRestrictedString {
    public HugePrintableString() {
    }

    public HugePrintableString(CharStorage storage) {
        super(storage);
    }

    public HugePrintableString(int[] value) {
        super(value);
    }
}
