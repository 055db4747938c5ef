// BMPString values: 16-bit characters.
package com.vyr.asn1;

public class BMPString extends AbstractString16 {
    public BMPString() {
    }

    public BMPString(String value) {
        super(value);
    }

    public BMPString(char[] value) {
        super(new String(value));
    }
}
