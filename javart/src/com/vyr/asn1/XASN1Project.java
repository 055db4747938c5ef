// The project base class of specifications compiled with an XML rule (XER, CXER, E-XER).
package com.vyr.asn1;

public class XASN1Project extends ASN1Project {
    protected XASN1Project() {
    }
}
