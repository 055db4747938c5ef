// Values of a one-character string representation.
package com.vyr.asn1;

public class AsnString extends AbstractString {
    public AsnString() {
    }

    public AsnString(String value) {
        super(value);
    }

    public AsnString(char[] value) {
        super(new String(value));
    }
}
