// The root of every value class that generated code derives from: the questions every
// value answers (is its type a PDU, can it be encoded, its type descriptor) and copying.
package com.vyr.asn1;

import com.vyr.metadata.TypeInfo;

public abstract class AbstractData implements Cloneable {
    protected AbstractData() {
    }

    /** Whether the value's type is a PDU; a generated PDU class answers true. */
    public boolean isPDU() {
        return false;
    }

    /** Whether values of the type can be encoded; a generated class may answer false. */
    public boolean isEncodable() {
        return true;
    }

    /** The descriptor of the value's type; a generated class answers with its own, null otherwise. */
    public TypeInfo getTypeInfo() {
        return null;
    }

    /** A copy of the value; classes holding mutable parts copy them too. */
    @Override
    public AbstractData clone() {
        try {
            return (AbstractData) super.clone();
        } catch (CloneNotSupportedException e) {
            throw new InternalError(e);
        }
    }
}
