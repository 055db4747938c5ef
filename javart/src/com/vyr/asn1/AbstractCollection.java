// The base class of SET OF and SEQUENCE OF values: the elements in order. A generated
// class names the element class in its element methods, which reach the list through the
// element methods here or, in a time-optimized class, through `elements` itself.
package com.vyr.asn1;

import java.util.ArrayList;

public abstract class AbstractCollection extends AbstractData {
    protected ArrayList<AbstractData> elements = new ArrayList<>();

    protected AbstractCollection() {
    }

    protected AbstractCollection(AbstractData[] elements) {
        for (AbstractData element : elements)
            addElement(element);
    }

    public int getSize() {
        return elements.size();
    }

    public AbstractData getElement(int atIndex) {
        return elements.get(atIndex);
    }

    public void addElement(AbstractData element) {
        elements.add(checked(element));
    }

    public void setElement(AbstractData element, int atIndex) {
        elements.set(atIndex, checked(element));
    }

    public void insertElement(AbstractData element, int atIndex) {
        elements.add(atIndex, checked(element));
    }

    /** Removes the first element equal to the one given; false when there is none. */
    public boolean removeElement(AbstractData element) {
        return elements.remove(element);
    }

    /** Removes the element at the index and returns it. */
    public AbstractData removeElementAt(int atIndex) {
        return elements.remove(atIndex);
    }

    public void removeAllElements() {
        elements.clear();
    }

    /** Removes the first deferred element whose decoded value equals the one given. */
    public boolean removeDeferredElement(AbstractData decoded) {
        for (int i = 0; i < elements.size(); ++i) {
            AbstractData element = elements.get(i);
            if (element instanceof DeferredComponent && decoded.equals(((DeferredComponent) element).getDecodedValue())) {
                elements.remove(i);
                return true;
            }
        }
        return false;
    }

    public boolean removeHugeDeferredElement(AbstractData decoded) {
        for (int i = 0; i < elements.size(); ++i) {
            AbstractData element = elements.get(i);
            if (element instanceof HugeDeferredComponent
                    && decoded.equals(((HugeDeferredComponent) element).getDecodedValue())) {
                elements.remove(i);
                return true;
            }
        }
        return false;
    }

    /** The values wrapped as deferred components (the elements of a list of deferred elements). */
    protected static AbstractData[] convertToDeferred(AbstractData[] values) {
        AbstractData[] wrapped = new AbstractData[values.length];
        for (int i = 0; i < values.length; ++i)
            wrapped[i] = new DeferredComponent(values[i]);
        return wrapped;
    }

    protected static AbstractData[] convertToHugeDeferred(AbstractData[] values) {
        AbstractData[] wrapped = new AbstractData[values.length];
        for (int i = 0; i < values.length; ++i)
            wrapped[i] = new HugeDeferredComponent(values[i]);
        return wrapped;
    }

    /** A new instance of the element type; generated classes answer with their element class. */
    public AbstractData createInstance() {
        throw new UnsupportedOperationException(getClass().getName() + " does not name its element type");
    }

    /** Copies of the elements (the clone of a list copies them). */
    protected ArrayList<AbstractData> cloneElements() {
        ArrayList<AbstractData> copies = new ArrayList<>(elements.size());
        for (AbstractData element : elements)
            copies.add(element.clone());
        return copies;
    }

    private static AbstractData checked(AbstractData element) {
        if (element == null) throw new IllegalArgumentException("a list element must not be null");
        return element;
    }

    @Override
    public AbstractCollection clone() {
        AbstractCollection copy = (AbstractCollection) super.clone();
        copy.elements = cloneElements();
        return copy;
    }

    @Override
    public boolean abstractEqualTo(AbstractData other) {
        return other instanceof AbstractCollection && other.getClass() == getClass()
                && ((AbstractCollection) other).elements.equals(elements);
    }

    /** Equal by abstractEqualTo, so that a time-optimized class's comparison of its own list counts. */
    @Override
    public boolean equals(Object other) {
        return other instanceof AbstractCollection && other.getClass() == getClass()
                && abstractEqualTo((AbstractData) other);
    }

    @Override
    public int hashCode() {
        return elements.hashCode();
    }

    /**
     * The value in value notation, as the DataPrinter prints it (a class without a printer
     * of its own prints from its type descriptor); a value that cannot be printed gives the
     * reason in a comment.
     */
    @Override
    public String toString() {
        try {
            return new com.vyr.asn1printer.DataPrinter().print(this);
        } catch (com.vyr.asn1printer.DataPrinterException e) {
            return "-- " + e.getMessage() + " --";
        }
    }
}
