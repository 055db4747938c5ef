// An information object set: the objects of one class, with the set's flags and the
// names of its module and of the set.
package com.vyr.asn1;

import java.util.ArrayList;
import java.util.List;

public class InfoObjectSet<O extends InfoObject> extends AbstractData {
    /** The set may be extended by the application. */
    public static final int EXTENSIBLE = 0x1;

    protected List<O> elements = new ArrayList<>();
    protected final int mFlags;
    protected final String mModuleName;
    protected final String mSetName;

    public InfoObjectSet() {
        this(null, 0, null, null);
    }

    public InfoObjectSet(O[] objects, int flags) {
        this(objects, flags, null, null);
    }

    public InfoObjectSet(O[] objects, int flags, String modname, String osetname) {
        if (objects != null)
            for (O object : objects)
                elements.add(object);
        mFlags = flags;
        mModuleName = modname;
        mSetName = osetname;
    }

    public int getSize() {
        return elements.size();
    }

    public O getElement(int index) {
        return elements.get(index);
    }

    /** The objects in their order, as a view that cannot be changed (the lookup loops of
     *  generated decoders go over it). */
    public java.util.List<O> objects() {
        return java.util.Collections.unmodifiableList(elements);
    }

    /** Adds an object; only an extensible set takes objects at run time. */
    public void add(O object) {
        if ((mFlags & EXTENSIBLE) == 0)
            throw new UnsupportedOperationException("the object set " + mSetName + " is not extensible");
        elements.add(object);
    }

    public boolean isExtensible() {
        return (mFlags & EXTENSIBLE) != 0;
    }

    public String getModuleName() {
        return mModuleName;
    }

    public String getSetName() {
        return mSetName;
    }

    /** Copies of the objects, for the clone of a set. */
    @SuppressWarnings("unchecked")
    protected List<O> cloneElements() {
        List<O> copy = new ArrayList<>(elements.size());
        for (O object : elements)
            copy.add((O) object.clone());
        return copy;
    }

    /** A new object of the set's class; generated set classes answer with their class. */
    public AbstractData createInstance() {
        throw new UnsupportedOperationException(getClass().getName() + " does not name its object class");
    }

    @Override
    @SuppressWarnings("unchecked")
    public InfoObjectSet<O> clone() {
        InfoObjectSet<O> copy = (InfoObjectSet<O>) super.clone();
        copy.elements = cloneElements();
        return copy;
    }
}
