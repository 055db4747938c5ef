// The descriptor of a field of an information object class.
package com.vyr.metadata;

public class InfoObjectFieldInfo extends SequenceFieldInfo {
    public InfoObjectFieldInfo(TypeInfoRef type, String name, int index, int flags, Object defaultValue) {
        super(type, name, index, flags, defaultValue);
    }
}
