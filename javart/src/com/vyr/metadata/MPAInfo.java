// The permitted-alphabet information of an alphabet spread over several rows: a search
// tree of the permitted characters.
package com.vyr.metadata;

public class MPAInfo extends PAInfo {
    public final PANode tree;

    public MPAInfo(short bitsPerChar, int first, int last, PANode tree) {
        super(bitsPerChar, first, last, null, null);
        this.tree = tree;
    }

    @Override
    public boolean permits(int c) {
        return tree != null && tree.indexOf(c) >= 0;
    }
}
