// The base class of UTCTime and GeneralizedTime: the value is its text as in value notation.
package com.vyr.asn1;

public abstract class AbstractTime extends AbstractString {
    protected AbstractTime() {
    }

    protected AbstractTime(String value) {
        super(value);
    }

    @Override
    protected boolean allowed(int c) {
        return (c >= '0' && c <= '9') || c == 'Z' || c == '+' || c == '-' || c == '.' || c == ',';
    }
}
