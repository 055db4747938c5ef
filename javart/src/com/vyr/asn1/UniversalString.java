// UniversalString values: 32-bit characters.
package com.vyr.asn1;

public class UniversalString extends AbstractString32 {
    public UniversalString() {
    }

    public UniversalString(String value) {
        super(value);
    }

    public UniversalString(char[] value) {
        super(new String(value));
    }

    /** The characters as code points. */
    public UniversalString(int[] value) {
        super(new String(value, 0, value.length));
    }
}
