// The coder of the XER encoding rule. It codes the values whose classes jalvern -toed
// wrote XER coder methods for (see GeneratedCoding); other values are not supported. The
// generated methods code the contents of the PDU element; the coder writes and reads the
// element itself.
package com.vyr.asn1;

import com.vyr.coders.xer.XERDecodable;
import com.vyr.coders.xer.XEREncodable;
import com.vyr.coders.xer.XerCoder;
import com.vyr.coders.xer.XerReader;
import com.vyr.coders.xer.XerWriter;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;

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
        encodeDocument(this, false, value, sink);
    }

    @Override
    public AbstractData decode(InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        return decodeDocument(this, false, source, prototype);
    }

    /** A fresh primitive coder of the variant (XerCoder chooses it with setVariant) with the options. */
    private static XerCoder primitiveCoder(boolean canonical, int options) {
        XerCoder coder = new XerCoder();
        if (canonical) coder.setVariant(XerCoder.cCANONICAL_XER);
        coder.enableOption(options);
        return coder;
    }

    /** The document of either variant (canonical or basic XER). */
    static void encodeDocument(Coder settings, boolean canonical, AbstractData value, OutputStream sink)
            throws EncodeFailedException, EncodeNotSupportedException {
        String rule = settings.getRuleName();
        settings.checkBeforeEncoding(value);
        GeneratedCoding.Bound encoder = settings.lastEncoder =
                GeneratedCoding.encoderOf(rule, value, XEREncodable.class, GeneratedCoding.Shape.XER_ENCODER, settings.lastEncoder);
        String name = GeneratedCoding.typeName(value);
        XerWriter writer = new XerWriter();
        try {
            writer.startTag(name);
        } catch (com.vyr.coders.EncoderException e) {
            throw new EncodeFailedException(rule + " encoding failed: " + e.getMessage(), e);
        }
        GeneratedCoding.encode(rule, encoder, value, primitiveCoder(canonical, settings.encoderOptions()), writer,
                               output -> closedDocument(output, name), sink);
    }

    /** Ends the PDU element (an empty-element tag when it got no content) and gives the text. */
    private static byte[] closedDocument(XerWriter writer, String name) {
        try {
            writer.endTag(name);
        } catch (com.vyr.coders.EncoderException e) {
            throw new IllegalStateException("the XER text cannot be ended: " + e.getMessage(), e);
        }
        return writer.toString().getBytes(StandardCharsets.UTF_8);
    }

    /** Reads a document of either variant. */
    static AbstractData decodeDocument(Coder settings, boolean canonical, InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        String rule = settings.getRuleName();
        GeneratedCoding.Bound decoder = settings.lastDecoder =
                GeneratedCoding.decoderOf(rule, prototype, XERDecodable.class, GeneratedCoding.Shape.XER_DECODER, settings.lastDecoder);
        XerCoder coder = primitiveCoder(canonical, settings.decoderOptions());
        String text = new String(GeneratedCoding.readAll(source), StandardCharsets.UTF_8);
        GeneratedCoding.xmlStartTag(text); // refuses a text without a start tag
        // The coder reads the PDU's tag itself, so that the decoder knows whether it was an
        // empty element (<T/>) or a start tag.
        XerReader input = new XerReader(text);
        String start;
        try {
            start = coder.decodeStartTag(input);
        } catch (com.vyr.coders.DecoderException e) {
            throw new DecodeFailedException(rule + " decoding failed: " + e.getMessage(), e);
        }
        return settings.checkAfterDecoding(GeneratedCoding.decode(rule, decoder, prototype, coder, input, start));
    }
}
