// The permitted-alphabet information of the whole BMPString alphabet, shared by every type
// without an alphabet constraint of its own (paInfo and its short name pa).
package com.vyr.metadata;

public final class BMPStringPAInfo {
    public static final PAInfo paInfo = new PAInfo((short) 16, 0, 0xffff, null, null);
    public static final PAInfo pa = paInfo;

    private BMPStringPAInfo() {
    }
}
