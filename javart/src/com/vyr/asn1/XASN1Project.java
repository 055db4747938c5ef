// The project base class of specifications compiled with an XML rule (XER, CXER, E-XER).
package com.vyr.asn1;

public class XASN1Project extends ASN1Project {
    protected XASN1Project() {
    }

    /** The XML project descriptor; a generated project class answers with its own. */
    public com.vyr.metadata.XERInfo getXERInfo() {
        return null;
    }
}
