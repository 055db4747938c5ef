// OBJECT IDENTIFIER values: at least two arcs, the first 0, 1 or 2, the second below 40
// under the first two roots (X.660).
package com.vyr.asn1;

public class ObjectIdentifier extends AbstractObjectIdentifier {
    /** The type object of this built-in type: the value of a type field that names it. */
    public static final ASN1Type _type = new ASN1Type("com.vyr.asn1", "ObjectIdentifier");

    public ObjectIdentifier() {
    }

    public ObjectIdentifier(long[] arcs) {
        super(arcs);
    }

    public ObjectIdentifier(String text) throws BadObjectIdentifierException {
        super(text);
    }

    /** From the contents octets of its encoding. */
    public ObjectIdentifier(byte[] contents) {
        super(arcsOfContents(contents, true));
    }

    @Override
    protected void checkArcs(long[] arcs) {
        if (arcs.length < 2) throw new IllegalArgumentException("an object identifier has at least two arcs");
        if (arcs[0] > 2) throw new IllegalArgumentException("the first arc must be 0, 1 or 2, not " + arcs[0]);
        if (arcs[0] < 2 && arcs[1] > 39)
            throw new IllegalArgumentException("under the root " + arcs[0] + " the second arc must be below 40");
    }

    @Override
    protected boolean joinsFirstArcs() {
        return true;
    }

    /** Replaces the arcs by those of the contents octets of an encoding. */
    public void setValue(byte[] contents) {
        setArcs(arcsOfContents(contents, true));
    }
}
