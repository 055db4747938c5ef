// Writes XML text for the generated XER encoder methods. The text goes as UTF-8 into the
// public mSink (a ByteArrayOutputStream unless another stream is given); characters are
// gathered and handed to the stream on flush() and when the buffer grows large. A start tag
// stays open until its element gets content: an element without content is written as an
// empty-element tag (<a/>), the one form canonical XER allows.
package com.vyr.coders.xer;

import com.vyr.coders.EncoderException;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;

public class XerWriter {
    /** The stream that receives the UTF-8 octets of the text. */
    public OutputStream mSink;
    private final StringBuilder mText = new StringBuilder();
    /** A start tag was written without its closing '>' (no content yet). */
    private boolean mOpen;

    private static final int FLUSH_AT = 8192;

    /** The names X.693 gives the control characters 0-31 (escaped as empty elements) and 127. */
    static final String[] CONTROL_NAMES = {
        "nul", "soh", "stx", "etx", "eot", "enq", "ack", "bel", "bs", "tab", "lf", "vt", "ff", "cr", "so", "si",
        "dle", "dc1", "dc2", "dc3", "dc4", "nak", "syn", "etb", "can", "em", "sub", "esc", "is4", "is3", "is2", "is1"};

    public XerWriter() {
        this(new ByteArrayOutputStream());
    }

    public XerWriter(OutputStream sink) {
        if (sink == null) throw new IllegalArgumentException("no stream to write to");
        mSink = sink;
    }

    /** The control character's escape name, or null when the character is written as itself. */
    static String controlName(int c) {
        if (c >= 0 && c < 32) return CONTROL_NAMES[c];
        if (c == 127) return "del";
        return null;
    }

    /** Ends an open start tag: its element has content. */
    private void close() {
        if (mOpen) {
            mText.append('>');
            mOpen = false;
        }
    }

    /** Text written as it stands (numbers, names, already escaped text). */
    public void write(String text) throws EncoderException {
        if (text.isEmpty()) return;
        close();
        mText.append(text);
        if (mText.length() >= FLUSH_AT) drain();
    }

    /** Octets of text that is already XML (a relayed unknown extension). */
    public void write(byte[] xml) throws EncoderException {
        if (xml.length == 0) return;
        close();
        drain();
        try {
            mSink.write(xml);
        } catch (IOException e) {
            throw new EncoderException("XER output failed: " + e.getMessage(), e);
        }
    }

    public void startTag(String name) throws EncoderException {
        close();
        mText.append('<').append(name);
        mOpen = true;
    }

    /** The end tag; a null name (an element without a wrapper of its own) writes nothing. */
    public void endTag(String name) throws EncoderException {
        if (name == null) return;
        if (mOpen) {
            mText.append("/>");
            mOpen = false;
        } else {
            mText.append("</").append(name).append('>');
        }
        if (mText.length() >= FLUSH_AT) drain();
    }

    public void emptyElement(String name) throws EncoderException {
        close();
        mText.append('<').append(name).append("/>");
    }

    /**
     * Character data: &amp;, &lt; and &gt; for the three characters that XML reserves, and the
     * control characters as X.693's empty elements (such as <lf/>), which every XER decoder reads
     * as the character and which keep white space of a value apart from the layout of the text.
     */
    public void writeText(String text) {
        if (!text.isEmpty()) close();
        for (int i = 0; i < text.length(); ++i) {
            char c = text.charAt(i);
            String control = controlName(c);
            if (c == '&') mText.append("&amp;");
            else if (c == '<') mText.append("&lt;");
            else if (c == '>') mText.append("&gt;");
            else if (control != null) mText.append('<').append(control).append("/>");
            else mText.append(c);
        }
    }

    /** Hands the gathered text to the stream. */
    public void flush() throws EncoderException {
        drain();
    }

    /** The gathered text into the stream; unlike flush(), never overridden. */
    private void drain() throws EncoderException {
        if (mText.length() == 0) return;
        try {
            mSink.write(mText.toString().getBytes(StandardCharsets.UTF_8));
            mText.setLength(0);
        } catch (IOException e) {
            throw new EncoderException("XER output failed: " + e.getMessage(), e);
        }
    }

    public void writeStartTag(String name) {
        close();
        mText.append('<').append(name).append('>');
    }

    public void writeEndTag(String name) {
        close();
        mText.append("</").append(name).append('>');
    }

    /** The UTF-8 octets written so far, when the stream is the writer's own buffer. */
    public byte[] toByteArray() throws EncoderException {
        drain();
        if (!(mSink instanceof ByteArrayOutputStream))
            throw new EncoderException("the XER output went to a stream of its own");
        return ((ByteArrayOutputStream) mSink).toByteArray();
    }

    /** The whole text written so far (text still gathered included). */
    @Override
    public String toString() {
        String pending = mText.toString();
        if (mSink instanceof ByteArrayOutputStream)
            return new String(((ByteArrayOutputStream) mSink).toByteArray(), StandardCharsets.UTF_8) + pending;
        return pending;
    }
}
