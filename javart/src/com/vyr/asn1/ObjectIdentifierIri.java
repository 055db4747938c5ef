// OID-IRI values: the IRI text of an object identifier.
package com.vyr.asn1;

public class ObjectIdentifierIri extends AbstractString {
    public ObjectIdentifierIri() {
    }

    public ObjectIdentifierIri(String value) {
        super(value);
    }

    public ObjectIdentifierIri(char[] value) {
        super(new String(value));
    }
}
