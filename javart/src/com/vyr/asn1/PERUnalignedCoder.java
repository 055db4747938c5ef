// The coder of the PERUnaligned encoding rule.
package com.vyr.asn1;

public class PERUnalignedCoder extends Coder {
    public PERUnalignedCoder(ASN1Project project) {
        super(project);
    }

    @Override
    public String getRuleName() {
        return "PERUnaligned";
    }
}
