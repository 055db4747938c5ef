// The USE-ORDER data of a SEQUENCE: the index of the order component and the enumerators
// of its elements (null where an entry names none).
package com.vyr.metadata;

import com.vyr.asn1.Enumerated;

public final class XUseOrder {
    public final int index;
    public final Enumerated[] order;

    public XUseOrder(int index, Enumerated[] order) {
        this.index = index;
        this.order = order;
    }
}
