// The base class of the structured types whose components sit in an array (SET,
// SEQUENCE, information objects, EMBEDDED PDV, CHARACTER STRING): a component is null
// while it is absent.
package com.vyr.asn1;

import java.util.Arrays;

public abstract class AbstractContainer extends AbstractData {
    protected AbstractData[] mComponents = new AbstractData[0];

    protected AbstractContainer() {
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

    public boolean hasComponent(int index) {
        return mComponents[index] != null;
    }

    @Override
    public AbstractContainer clone() {
        AbstractContainer copy = (AbstractContainer) super.clone();
        copy.mComponents = mComponents.clone();
        for (int i = 0; i < copy.mComponents.length; ++i)
            if (copy.mComponents[i] != null) copy.mComponents[i] = copy.mComponents[i].clone();
        return copy;
    }

    @Override
    public boolean equals(Object other) {
        return other instanceof AbstractContainer && other.getClass() == getClass()
                && Arrays.equals(((AbstractContainer) other).mComponents, mComponents);
    }

    @Override
    public int hashCode() {
        return Arrays.hashCode(mComponents);
    }
}
