// The base class of the generated module classes, which hold a module's value references
// and information object sets as static members.
package com.vyr.asn1;

public abstract class ASN1Module {
    protected ASN1Module() {
    }
}
