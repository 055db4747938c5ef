// The descriptor of a generated type: its tags, its qualified name (the Java package and
// class), its ASN.1 name (null when the code was generated without debugging information),
// its flag word and its constraints. The descriptors of the other type forms extend it.
package com.vyr.metadata;

public class TypeInfo {
    /** Always set. */
    public static final int DESCRIPTOR = 0x10;
    /** The rules that the flags say are not in use. */
    public static final int NO_PER = 0x01;
    public static final int NO_BER = 0x08;
    public static final int NO_XER = 0x1000;
    public static final int NO_EXER = 0x2000;
    public static final int NO_OER = 0x40000;
    /** The type's constraint is extensible. */
    public static final int EXTENSIBLE_CONSTRAINT = 0x04;

    public final Tags tags;
    public final QName name;
    public final QName asn1Name;
    public final int flags;
    public final Constraints constraints;

    public TypeInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints constraints) {
        this.tags = tags;
        this.name = name;
        this.asn1Name = asn1Name;
        this.flags = flags;
        this.constraints = constraints;
    }

    public TypeInfo(QName name, int flags) {
        this(null, name, name, flags, null);
    }

    /** The ASN.1 name, or null. */
    public QName getName() {
        return asn1Name;
    }

    /** The Java package and class of the type. */
    public QName getJavaName() {
        return name;
    }

    public int getFlags() {
        return flags;
    }

    public boolean hasFlag(int flag) {
        return (flags & flag) == flag;
    }
}
