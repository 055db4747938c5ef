// GeneralString values, held as Java text.
package com.vyr.asn1;

public class GeneralString extends AbstractString {
    public GeneralString() {
    }

    public GeneralString(String value) {
        super(value);
    }

    public GeneralString(char[] value) {
        super(new String(value));
    }
}
