// The coder of the EXER encoding rule.
package com.vyr.asn1;

public class EXERCoder extends Coder {
    public EXERCoder(ASN1Project project) {
        super(project);
    }

    @Override
    public String getRuleName() {
        return "EXER";
    }
}
