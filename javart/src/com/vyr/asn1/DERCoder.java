// The coder of the DER encoding rule.
package com.vyr.asn1;

public class DERCoder extends Coder {
    public DERCoder(ASN1Project project) {
        super(project);
    }

    @Override
    public String getRuleName() {
        return "DER";
    }
}
