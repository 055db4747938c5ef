// The coder of the XER encoding rule.
package com.vyr.asn1;

public class XERCoder extends Coder {
    public XERCoder(ASN1Project project) {
        super(project);
    }

    @Override
    public String getRuleName() {
        return "XER";
    }
}
