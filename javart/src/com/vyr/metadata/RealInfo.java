// The descriptor of a REAL: the form its values are kept in.
package com.vyr.metadata;

public class RealInfo extends TypeInfo {
    public final int form;

    public RealInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints constraints, int form) {
        super(tags, name, asn1Name, flags, constraints);
        this.form = form;
    }
}
