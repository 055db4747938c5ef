// The permitted-alphabet information of the whole VisibleString alphabet, shared by every type
// without an alphabet constraint of its own (paInfo and its short name pa).
package com.vyr.metadata;

public final class VisibleStringPAInfo {
    public static final PAInfo paInfo = new PAInfo((short) 7, ' ', '~', null, null);
    public static final PAInfo pa = paInfo;

    private VisibleStringPAInfo() {
    }
}
