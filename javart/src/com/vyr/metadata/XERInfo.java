// The XML descriptor of a project: the PDU types by element name for XER and CXER and, for
// E-XER, the namespaces, the default namespace and the PDU types by E-XER element name.
package com.vyr.metadata;

public class XERInfo {
    public final XPDUDecoder pduDecoder;
    public final XNamespace[] namespaces;
    public final XNamespace defaultNamespace;
    public final XPDUDecoder exerPduDecoder;

    public XERInfo(XPDUDecoder pduDecoder) {
        this(pduDecoder, null, null, null);
    }

    public XERInfo(XPDUDecoder pduDecoder, XNamespace[] namespaces, XNamespace defaultNamespace,
            XPDUDecoder exerPduDecoder) {
        this.pduDecoder = pduDecoder;
        this.namespaces = namespaces;
        this.defaultNamespace = defaultNamespace;
        this.exerPduDecoder = exerPduDecoder;
    }
}
