// The base class of SET OF and SEQUENCE OF values: the elements in order.
package com.vyr.asn1;

import java.util.ArrayList;
import java.util.List;

public abstract class AbstractCollection extends AbstractData {
    protected ArrayList<AbstractData> mElements = new ArrayList<>();

    protected AbstractCollection() {
    }

    protected AbstractCollection(AbstractData[] elements) {
        for (AbstractData element : elements)
            add(element);
    }

    public int getSize() {
        return mElements.size();
    }

    public AbstractData getElement(int index) {
        return mElements.get(index);
    }

    public void add(AbstractData element) {
        if (element == null) throw new IllegalArgumentException("a list element must not be null");
        mElements.add(element);
    }

    public void setElement(int index, AbstractData element) {
        if (element == null) throw new IllegalArgumentException("a list element must not be null");
        mElements.set(index, element);
    }

    public AbstractData removeElement(int index) {
        return mElements.remove(index);
    }

    public List<AbstractData> elements() {
        return mElements;
    }

    /** A new instance of the element type; generated classes answer with their element class. */
    public AbstractData createInstance() {
        throw new UnsupportedOperationException(getClass().getName() + " does not name its element type");
    }

    @Override
    @SuppressWarnings("unchecked")
    public AbstractCollection clone() {
        AbstractCollection copy = (AbstractCollection) super.clone();
        copy.mElements = new ArrayList<>(mElements.size());
        for (AbstractData element : mElements)
            copy.mElements.add(element.clone());
        return copy;
    }

    @Override
    public boolean equals(Object other) {
        return other instanceof AbstractCollection && other.getClass() == getClass()
                && ((AbstractCollection) other).mElements.equals(mElements);
    }

    @Override
    public int hashCode() {
        return mElements.hashCode();
    }
}
