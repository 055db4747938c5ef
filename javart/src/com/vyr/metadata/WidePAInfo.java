// The permitted-alphabet information of a UniversalString alphabet within one row: also
// the first code of that row.
package com.vyr.metadata;

public class WidePAInfo extends PAInfo {
    public final int rowBase;

    public WidePAInfo(short bitsPerChar, int first, int last, int rowBase, String chars, byte[] indexes) {
        super(bitsPerChar, first, last, chars, indexes);
        this.rowBase = rowBase;
    }
}
