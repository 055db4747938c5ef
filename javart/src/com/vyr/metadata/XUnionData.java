// The order in which a USE-UNION type tries its alternatives when decoding: their indexes.
package com.vyr.metadata;

public final class XUnionData {
    public final int[] order;

    public XUnionData(int[] order) {
        this.order = order;
    }
}
