// The descriptor of an INTEGER kept outside a long: bounds, named numbers, OER size, huge bounds.
package com.vyr.metadata;

public class HugeIntegerInfo extends TypeInfo {
    public final Bounds valueBounds;
    public final MemberList namedNumbers;
    public final int oerSize;
    public final HugeBounds hugeBounds;

    public HugeIntegerInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints constraints, Bounds valueBounds, MemberList namedNumbers, int oerSize, HugeBounds hugeBounds) {
        super(tags, name, asn1Name, flags, constraints);
        this.valueBounds = valueBounds;
        this.namedNumbers = namedNumbers;
        this.oerSize = oerSize;
        this.hugeBounds = hugeBounds;
    }
}
