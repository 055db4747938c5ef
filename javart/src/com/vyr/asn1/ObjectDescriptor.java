// ObjectDescriptor values (a GraphicString).
package com.vyr.asn1;

public class ObjectDescriptor extends AbstractString {
    public ObjectDescriptor() {
    }

    public ObjectDescriptor(String value) {
        super(value);
    }

    public ObjectDescriptor(char[] value) {
        super(new String(value));
    }
}
