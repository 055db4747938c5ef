// The coder of the CXER encoding rule.
package com.vyr.asn1;

public class CXERCoder extends Coder {
    public CXERCoder(ASN1Project project) {
        super(project);
    }

    @Override
    public String getRuleName() {
        return "CXER";
    }
}
