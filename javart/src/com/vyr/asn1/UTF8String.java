// UTF8String values held as 8-bit text.
package com.vyr.asn1;

public class UTF8String extends AbstractString {
    public UTF8String() {
    }

    public UTF8String(String value) {
        super(value);
    }

    public UTF8String(char[] value) {
        super(new String(value));
    }
}
