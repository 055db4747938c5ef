// The coder of the CXER encoding rule. It codes the values whose classes jalvern -toed
// wrote CXER coder methods for (see GeneratedCoding); other values are not supported.
package com.vyr.asn1;

import java.io.InputStream;
import java.io.OutputStream;

public class CXERCoder extends Coder {
    public CXERCoder(ASN1Project project) {
        super(project);
    }

    @Override
    public String getRuleName() {
        return "CXER";
    }

    /** Encodes the value as a canonical XER document, the PDU element included (see XERCoder). */
    @Override
    public void encode(AbstractData value, OutputStream sink)
            throws EncodeFailedException, EncodeNotSupportedException {
        XERCoder.encodeDocument("CXER", true, value, sink);
    }

    @Override
    public AbstractData decode(InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        GeneratedCoding.decoderOf("CXER", prototype, com.vyr.coders.xer.XERDecodable.class, null, null, "");
        Object coder = XERCoder.primitiveCoder(true);
        String text = new String(GeneratedCoding.readAll(source), java.nio.charset.StandardCharsets.UTF_8);
        GeneratedCoding.xmlStartTag(text); // refuses a text without a start tag
        // The coder reads the PDU's tag itself, so that the decoder knows whether it was an
        // empty element (<T/>) or a start tag.
        com.vyr.coders.xer.XerReader input = new com.vyr.coders.xer.XerReader(text);
        String start;
        try {
            start = ((com.vyr.coders.xer.XerCoder) coder).decodeStartTag(input);
        } catch (com.vyr.coders.DecoderException e) {
            throw new DecodeFailedException("CXER decoding failed: " + e.getMessage(), e);
        }
        return GeneratedCoding.decode("CXER", prototype, com.vyr.coders.xer.XERDecodable.class, coder, input, start);
    }
}
