// The permitted-alphabet information of the whole NumericString alphabet, shared by every type
// without an alphabet constraint of its own (paInfo and its short name pa).
package com.vyr.metadata;

public final class NumericStringPAInfo {
    public static final PAInfo paInfo = new PAInfo((short) 4, ' ', '9', " 0123456789", null);
    public static final PAInfo pa = paInfo;

    private NumericStringPAInfo() {
    }
}
