// UTF8String values whose characters lie in the Basic Multilingual Plane.
package com.vyr.asn1;

public class UTF8String16 extends AbstractString16 {
    public UTF8String16() {
    }

    public UTF8String16(String value) {
        super(value);
    }

    public UTF8String16(char[] value) {
        super(new String(value));
    }
}
