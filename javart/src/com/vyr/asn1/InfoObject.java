// Information objects: the field settings of an object of an information object class.
package com.vyr.asn1;

public class InfoObject extends AbstractContainer {
    public InfoObject() {
    }
}
