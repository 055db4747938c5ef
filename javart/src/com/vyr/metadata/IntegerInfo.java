// The descriptor of an INTEGER: value bounds, named numbers and the OER size (0: not fixed, or
// no OER in use).
package com.vyr.metadata;

public class IntegerInfo extends TypeInfo {
    public final Bounds valueBounds;
    public final MemberList namedNumbers;
    public final int oerSize;

    public IntegerInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints constraints, Bounds valueBounds,
            MemberList namedNumbers) {
        this(tags, name, asn1Name, flags, constraints, valueBounds, namedNumbers, 0);
    }

    public IntegerInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints constraints, Bounds valueBounds, MemberList namedNumbers, int oerSize) {
        super(tags, name, asn1Name, flags, constraints);
        this.valueBounds = valueBounds;
        this.namedNumbers = namedNumbers;
        this.oerSize = oerSize;
    }
}
