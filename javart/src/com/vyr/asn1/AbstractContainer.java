// The base class of the structured types whose components sit in an array (SET,
// SEQUENCE, information objects, EMBEDDED PDV, CHARACTER STRING). A generated class sizes
// the array in its instance initializer and names each slot with its accessors; a
// component is null while it is absent.
package com.vyr.asn1;

import java.util.Arrays;

public abstract class AbstractContainer extends AbstractData {
    protected AbstractData[] mComponents = new AbstractData[0];

    protected AbstractContainer() {
    }

    /** Gives every component a new value of its class (a generated class fills each slot). */
    public void initComponents() {
    }

    /** A new value of the class of the component in slot `index`; generated classes answer. */
    public AbstractData createInstance(int index) {
        throw new UnsupportedOperationException(getClass().getName() + " does not name its component classes");
    }

    /** The number of component slots. */
    public int getComponentCount() {
        return mComponents.length;
    }

    /** The component in slot `index`, or null while it is absent. */
    public AbstractData getComponent(int index) {
        return mComponents[index];
    }

    public void setComponent(int index, AbstractData component) {
        mComponents[index] = component;
    }

    /** Whether the component in slot `index` is present. */
    public boolean componentIsPresent(int index) {
        return mComponents[index] != null;
    }

    /** Makes the component in slot `index` absent. */
    public void setComponentAbsent(int index) {
        mComponents[index] = null;
    }

    @Override
    public AbstractContainer clone() {
        AbstractContainer copy = (AbstractContainer) super.clone();
        copy.mComponents = mComponents.clone();
        for (int i = 0; i < copy.mComponents.length; ++i)
            if (copy.mComponents[i] != null) copy.mComponents[i] = copy.mComponents[i].clone();
        return copy;
    }

    /** The comparison of the component slots; a time-optimized class compares its fields instead. */
    @Override
    public boolean abstractEqualTo(AbstractData that) {
        return that instanceof AbstractContainer && that.getClass() == getClass()
                && Arrays.equals(((AbstractContainer) that).mComponents, mComponents);
    }

    /** Equal by abstractEqualTo, so that equals, equalTo and hashCode agree in every class. */
    @Override
    public boolean equals(Object other) {
        return other instanceof AbstractContainer && other.getClass() == getClass() && abstractEqualTo((AbstractData) other);
    }

    @Override
    public int hashCode() {
        return Arrays.hashCode(mComponents);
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
