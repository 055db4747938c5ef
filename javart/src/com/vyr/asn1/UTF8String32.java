// UTF8String values of any characters.
package com.vyr.asn1;

public class UTF8String32 extends AbstractString32 {
    public UTF8String32() {
    }

    public UTF8String32(String value) {
        super(value);
    }

    public UTF8String32(char[] value) {
        super(new String(value));
    }

    /** The characters as code points. */
    public UTF8String32(int[] value) {
        super(new String(value, 0, value.length));
    }
}
