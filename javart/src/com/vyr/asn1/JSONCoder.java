// The coder of the JSON encoding rule.
package com.vyr.asn1;

public class JSONCoder extends Coder {
    public JSONCoder(ASN1Project project) {
        super(project);
    }

    @Override
    public String getRuleName() {
        return "JSON";
    }
}
