// The coder of the XER encoding rule. It codes the values whose classes jalvern -toed
// wrote XER coder methods for (see GeneratedCoding); other values are not supported. The
// generated methods code the contents of the PDU element; the coder writes and reads the
// element itself.
package com.vyr.asn1;

import java.io.InputStream;
import java.io.OutputStream;

public class XERCoder extends Coder {
    public XERCoder(ASN1Project project) {
        super(project);
    }

    @Override
    public String getRuleName() {
        return "XER";
    }

    /**
     * Encodes the value as an XER document: the generated PDU method writes the contents,
     * this coder the PDU element around them, named by the value's type (X.693: the
     * XMLTypedValue of the PDU), so that decode reads the text back.
     */
    @Override
    public void encode(AbstractData value, OutputStream sink)
            throws EncodeFailedException, EncodeNotSupportedException {
        encodeDocument("XER", false, value, sink);
    }

    /** The document of either variant (canonical or basic XER). */
    static void encodeDocument(String rule, boolean canonical, AbstractData value, OutputStream sink)
            throws EncodeFailedException, EncodeNotSupportedException {
        GeneratedCoding.checkEncodable(rule, value, com.vyr.coders.xer.XEREncodable.class);
        Object coder = primitiveCoder(canonical);
        String name = pduElementName(value);
        com.vyr.coders.xer.XerWriter writer = new com.vyr.coders.xer.XerWriter();
        try {
            writer.startTag(name);
        } catch (com.vyr.coders.EncoderException e) {
            throw new EncodeFailedException(rule + " encoding failed: " + e.getMessage(), e);
        }
        GeneratedCoding.encode(rule, value, com.vyr.coders.xer.XEREncodable.class, coder, writer,
                               o -> closedDocument(writer, name), sink);
    }

    /** A fresh primitive coder of the variant (XerCoder chooses it with setVariant). */
    static com.vyr.coders.xer.XerCoder primitiveCoder(boolean canonical) {
        com.vyr.coders.xer.XerCoder coder = new com.vyr.coders.xer.XerCoder();
        if (canonical) coder.setVariant(com.vyr.coders.xer.XerCoder.cCANONICAL_XER);
        return coder;
    }

    /**
     * The element name of a PDU: the ASN.1 name of its type (the generated classes answer
     * getTypeName), else the name of its class.
     */
    static String pduElementName(AbstractData value) {
        try {
            Object name = value.getClass().getMethod("getTypeName").invoke(value);
            if (name instanceof String && !((String) name).isEmpty()) return (String) name;
        } catch (ReflectiveOperationException | RuntimeException e) {
            // no name of its own: the class's
        }
        return value.getClass().getSimpleName();
    }

    /** Ends the PDU element (an empty-element tag when it got no content) and gives the text. */
    private static byte[] closedDocument(com.vyr.coders.xer.XerWriter writer, String name) {
        try {
            writer.endTag(name);
        } catch (com.vyr.coders.EncoderException e) {
            throw new IllegalStateException("the XER text cannot be ended: " + e.getMessage(), e);
        }
        return writer.toString().getBytes(java.nio.charset.StandardCharsets.UTF_8);
    }

    @Override
    public AbstractData decode(InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        GeneratedCoding.decoderOf("XER", prototype, com.vyr.coders.xer.XERDecodable.class, null, null, "");
        Object coder = primitiveCoder(false);
        String text = new String(GeneratedCoding.readAll(source), java.nio.charset.StandardCharsets.UTF_8);
        GeneratedCoding.xmlStartTag(text); // refuses a text without a start tag
        // The coder reads the PDU's tag itself, so that the decoder knows whether it was an
        // empty element (<T/>) or a start tag.
        com.vyr.coders.xer.XerReader input = new com.vyr.coders.xer.XerReader(text);
        String start;
        try {
            start = ((com.vyr.coders.xer.XerCoder) coder).decodeStartTag(input);
        } catch (com.vyr.coders.DecoderException e) {
            throw new DecodeFailedException("XER decoding failed: " + e.getMessage(), e);
        }
        return GeneratedCoding.decode("XER", prototype, com.vyr.coders.xer.XERDecodable.class, coder, input, start);
    }
}
