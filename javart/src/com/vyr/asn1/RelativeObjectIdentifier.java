// RELATIVE-OID values: any number of arcs.
package com.vyr.asn1;

public class RelativeObjectIdentifier extends AbstractObjectIdentifier {
    /** The type object of this built-in type: the value of a type field that names it. */
    public static final ASN1Type _type = new ASN1Type("com.vyr.asn1", "RelativeObjectIdentifier");

    public RelativeObjectIdentifier() {
    }

    public RelativeObjectIdentifier(long[] arcs) {
        super(arcs);
    }

    public RelativeObjectIdentifier(String text) throws BadObjectIdentifierException {
        super(text);
    }

    /** From the contents octets of its encoding. */
    public RelativeObjectIdentifier(byte[] contents) {
        super(arcsOfContents(contents, false));
    }

    /** Replaces the arcs by those of the contents octets of an encoding. */
    public void setValue(byte[] contents) {
        setArcs(arcsOfContents(contents, false));
    }
}
