// An XML namespace of E-XER encoding instructions: its URI and its prefix (null when none
// is given). cXML is the namespace that the prefix xml is bound to.
package com.vyr.metadata;

public final class XNamespace {
    public static final XNamespace cXML = new XNamespace("http://www.w3.org/XML/1998/namespace", "xml");

    public final String uri;
    public final String prefix;

    public XNamespace(String uri, String prefix) {
        this.uri = uri;
        this.prefix = prefix;
    }
}
