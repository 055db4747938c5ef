// The coding of basic and canonical OER by the OER coder methods of the generated classes
// (one method set for both; the primitive coder says which variant it codes).
package com.vyr.asn1;

import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.oer.OERDecodable;
import com.vyr.coders.oer.OEREncodable;
import com.vyr.coders.oer.OerCoder;
import java.io.InputStream;
import java.io.OutputStream;

final class OERCoding {
    private OERCoding() {
    }

    private static OerCoder primitive(boolean canonical, int options) {
        OerCoder coder = new OerCoder();
        coder.setCanonical(canonical);
        coder.enableOption(options);
        return coder;
    }

    static void encode(Coder settings, boolean canonical, AbstractData value, OutputStream sink)
            throws EncodeFailedException, EncodeNotSupportedException {
        String rule = settings.getRuleName();
        settings.checkBeforeEncoding(value);
        GeneratedCoding.Bound encoder = settings.lastEncoder =
                GeneratedCoding.encoderOf(rule, value, OEREncodable.class, GeneratedCoding.Shape.OER_ENCODER, settings.lastEncoder);
        GeneratedCoding.encode(rule, encoder, value, primitive(canonical, settings.encoderOptions()), new OutputBitStream(),
                               OutputBitStream::toByteArray, sink);
    }

    static AbstractData decode(Coder settings, boolean canonical, InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        String rule = settings.getRuleName();
        GeneratedCoding.Bound decoder = settings.lastDecoder =
                GeneratedCoding.decoderOf(rule, prototype, OERDecodable.class, GeneratedCoding.Shape.OER_DECODER, settings.lastDecoder);
        OerCoder coder = primitive(canonical, settings.decoderOptions());
        InputBitStream input = new InputBitStream(GeneratedCoding.readAll(source));
        return settings.checkAfterDecoding(GeneratedCoding.decode(rule, decoder, prototype, coder, input));
    }
}
