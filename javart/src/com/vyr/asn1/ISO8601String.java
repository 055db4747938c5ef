// TIME values of the general form: any ISO 8601 text that the type's settings allow.
package com.vyr.asn1;

public class ISO8601String extends AbstractISO8601Time {
    public ISO8601String() {
    }

    public ISO8601String(String value) {
        super(value);
    }

    public ISO8601String(char[] value) {
        super(new String(value));
    }
}
