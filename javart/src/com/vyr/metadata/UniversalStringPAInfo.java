// The permitted-alphabet information of the whole UniversalString alphabet, shared by every type
// without an alphabet constraint of its own (paInfo and its short name pa).
package com.vyr.metadata;

public final class UniversalStringPAInfo {
    public static final PAInfo paInfo = new PAInfo((short) 32, 0, 0x7fffffff, null, null);
    public static final PAInfo pa = paInfo;

    private UniversalStringPAInfo() {
    }
}
