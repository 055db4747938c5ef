// Writes XML text for the generated XER encoder methods.
package com.vyr.coders.xer;

public class XerWriter {
    private final StringBuilder mText = new StringBuilder();

    public XerWriter() {
    }

    /** Character data with the XML escapes of &, < and >. */
    public void writeText(String text) {
        for (int i = 0; i < text.length(); ++i) {
            char c = text.charAt(i);
            if (c == '&') mText.append("&amp;");
            else if (c == '<') mText.append("&lt;");
            else if (c == '>') mText.append("&gt;");
            else mText.append(c);
        }
    }

    public void writeStartTag(String name) {
        mText.append('<').append(name).append('>');
    }

    public void writeEndTag(String name) {
        mText.append("</").append(name).append('>');
    }

    @Override
    public String toString() {
        return mText.toString();
    }
}
