// The coder of the OER encoding rule.
package com.vyr.asn1;

public class OERCoder extends Coder {
    public OERCoder(ASN1Project project) {
        super(project);
    }

    @Override
    public String getRuleName() {
        return "OER";
    }
}
