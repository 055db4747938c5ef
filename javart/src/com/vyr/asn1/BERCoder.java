// The coder of the BER encoding rule.
package com.vyr.asn1;

public class BERCoder extends Coder {
    public BERCoder(ASN1Project project) {
        super(project);
    }

    @Override
    public String getRuleName() {
        return "BER";
    }
}
