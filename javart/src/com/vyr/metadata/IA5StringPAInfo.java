// The permitted-alphabet information of the whole IA5String alphabet, shared by every type
// without an alphabet constraint of its own (paInfo and its short name pa).
package com.vyr.metadata;

public final class IA5StringPAInfo {
    public static final PAInfo paInfo = new PAInfo((short) 7, 0, 0x7f, null, null);
    public static final PAInfo pa = paInfo;

    private IA5StringPAInfo() {
    }
}
