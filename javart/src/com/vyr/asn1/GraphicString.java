// GraphicString values, held as Java text.
package com.vyr.asn1;

public class GraphicString extends AbstractString {
    public GraphicString() {
    }

    public GraphicString(String value) {
        super(value);
    }

    public GraphicString(char[] value) {
        super(new String(value));
    }
}
