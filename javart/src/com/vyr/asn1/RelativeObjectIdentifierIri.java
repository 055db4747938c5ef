// RELATIVE-OID-IRI values: the relative IRI text.
package com.vyr.asn1;

public class RelativeObjectIdentifierIri extends AbstractString {
    public RelativeObjectIdentifierIri() {
    }

    public RelativeObjectIdentifierIri(String value) {
        super(value);
    }

    public RelativeObjectIdentifierIri(char[] value) {
        super(new String(value));
    }
}
