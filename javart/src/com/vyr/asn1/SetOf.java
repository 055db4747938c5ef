// SET OF values: two values are equal when they hold the same elements the same number
// of times, in any order.
package com.vyr.asn1;

import java.util.ArrayList;
import java.util.List;

public class SetOf extends AbstractCollection {
    public SetOf() {
    }

    public SetOf(AbstractData[] elements) {
        super(elements);
    }

    @Override
    public boolean abstractEqualTo(AbstractData other) {
        if (!(other instanceof SetOf) || other.getClass() != getClass()) return false;
        List<AbstractData> rest = new ArrayList<>(((SetOf) other).elements);
        if (rest.size() != elements.size()) return false;
        for (AbstractData element : elements)
            if (!rest.remove(element)) return false;
        return true;
    }

    @Override
    public int hashCode() {
        int hash = 0;
        for (AbstractData element : elements)
            hash += element.hashCode();
        return hash;
    }
}
