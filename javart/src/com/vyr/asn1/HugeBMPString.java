// BMPString values kept in outside storage.
package com.vyr.asn1;

public class HugeBMPString extends HugeRestrictedString {
    public HugeBMPString() {
    }

    public HugeBMPString(CharStorage storage) {
        super(storage);
    }

    public HugeBMPString(int[] value) {
        super(value);
    }
}
