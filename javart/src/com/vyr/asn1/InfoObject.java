// Information objects: the field settings of an object of an information object class, in
// the slots of the class's fields.
package com.vyr.asn1;

public class InfoObject extends AbstractContainer {
    /** The slot of the class's UNIQUE field (a generated class sets it). */
    protected int mUniqueFieldIndex;

    public InfoObject() {
    }

    /** The value of the UNIQUE field, or null. */
    public AbstractData getUniqueFieldValue() {
        return mUniqueFieldIndex < mComponents.length ? mComponents[mUniqueFieldIndex] : null;
    }
}
