// The XML properties of a PDU class: the style sheet and the document type declaration
// that an XML encoding of its values names (either null: none).
package com.vyr.asn1;

import com.vyr.util.XMLDoctype;
import com.vyr.util.XMLStylesheet;

public final class XMLProperties {
    private final XMLStylesheet stylesheet;
    private final XMLDoctype doctype;

    public XMLProperties(XMLStylesheet stylesheet, XMLDoctype doctype) {
        this.stylesheet = stylesheet;
        this.doctype = doctype;
    }

    public XMLStylesheet getStylesheet() {
        return stylesheet;
    }

    public XMLDoctype getDoctype() {
        return doctype;
    }
}
