// The coder of the PERAligned encoding rule.
package com.vyr.asn1;

public class PERAlignedCoder extends Coder {
    public PERAlignedCoder(ASN1Project project) {
        super(project);
    }

    @Override
    public String getRuleName() {
        return "PERAligned";
    }
}
