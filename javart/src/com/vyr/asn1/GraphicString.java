// GraphicString values, held as Java text.
package com.vyr.asn1;

public class GraphicString extends AbstractString {
    /** The type object of this built-in type: the value of a type field that names it. */
    public static final ASN1Type _type = new ASN1Type("com.vyr.asn1", "GraphicString");

    public GraphicString() {
    }

    public GraphicString(String value) {
        super(value);
    }

    public GraphicString(char[] value) {
        super(new String(value));
    }
}
