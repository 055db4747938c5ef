// The permitted-alphabet information of the whole PrintableString alphabet, shared by every type
// without an alphabet constraint of its own (paInfo and its short name pa).
package com.vyr.metadata;

public final class PrintableStringPAInfo {
    public static final PAInfo paInfo = new PAInfo((short) 7, ' ', 'z', " '()+,-./0123456789:=?ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", null);
    public static final PAInfo pa = paInfo;

    private PrintableStringPAInfo() {
    }
}
