// The coder of the COER encoding rule.
package com.vyr.asn1;

public class COERCoder extends Coder {
    public COERCoder(ASN1Project project) {
        super(project);
    }

    @Override
    public String getRuleName() {
        return "COER";
    }
}
