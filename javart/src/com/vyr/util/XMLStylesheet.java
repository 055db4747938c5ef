// The XSL style sheet that an XML encoding names in its xml-stylesheet processing
// instruction.
package com.vyr.util;

public final class XMLStylesheet {
    private final String href;

    public XMLStylesheet(String href) {
        this.href = href;
    }

    public String getHref() {
        return href;
    }

    /** The processing instruction that names the style sheet. */
    public String toXML() {
        return "<?xml-stylesheet type=\"text/xsl\" href=\"" + href + "\"?>";
    }
}
