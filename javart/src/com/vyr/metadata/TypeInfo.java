// The descriptor of a generated type: its qualified name (null when the code was generated
// without debugging information) and its flag word.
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

    private final QName mName;
    private final int mFlags;

    public TypeInfo(QName name, int flags) {
        mName = name;
        mFlags = flags;
    }

    /** The qualified name, or null. */
    public QName getName() {
        return mName;
    }

    public int getFlags() {
        return mFlags;
    }

    public boolean hasFlag(int flag) {
        return (mFlags & flag) == flag;
    }
}
