// VideotexString values, held as Java text.
package com.vyr.asn1;

public class VideotexString extends AbstractString {
    public VideotexString() {
    }

    public VideotexString(String value) {
        super(value);
    }

    public VideotexString(char[] value) {
        super(new String(value));
    }
}
