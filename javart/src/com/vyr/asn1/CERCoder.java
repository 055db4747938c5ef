// The coder of the CER encoding rule.
package com.vyr.asn1;

public class CERCoder extends Coder {
    public CERCoder(ASN1Project project) {
        super(project);
    }

    @Override
    public String getRuleName() {
        return "CER";
    }
}
