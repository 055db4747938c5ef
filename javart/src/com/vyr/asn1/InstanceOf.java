// INSTANCE OF values: a type identifier and a value of the type it names.
package com.vyr.asn1;

public class InstanceOf extends Sequence {
    public InstanceOf() {
    }
}
