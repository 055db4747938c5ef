// UniversalString values: 32-bit characters.
package com.vyr.asn1;

public class UniversalString extends AbstractString32 {
    public UniversalString() {
    }

    public UniversalString(String value) {
        super(value);
    }
}
