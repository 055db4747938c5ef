// A value reference that the generated test program runs through the coders: the value,
// the Java name of its member, its ASN.1 name ("Module.value") and its place in the
// compiler's list of values.
package com.vyr.asn1;

public class TestValue {
    public final AbstractData value;
    public final String javaName;
    public final String asn1Name;
    public final int position;

    public TestValue(AbstractData value, String javaName, String asn1Name, int position) {
        this.value = value;
        this.javaName = javaName;
        this.asn1Name = asn1Name;
        this.position = position;
    }
}
