// The coding of the two PER variants by the PER coder methods of the generated classes
// (one method set for both; the primitive coder says which variant it codes).
package com.vyr.asn1;

import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PERDecodable;
import com.vyr.coders.per.PEREncodable;
import com.vyr.coders.per.PerCoder;
import java.io.InputStream;
import java.io.OutputStream;

final class PERCoding {
    private PERCoding() {
    }

    static void encode(Coder settings, boolean aligned, AbstractData value, OutputStream sink)
            throws EncodeFailedException, EncodeNotSupportedException {
        String rule = settings.getRuleName();
        settings.checkBeforeEncoding(value);
        GeneratedCoding.Bound encoder = settings.lastEncoder =
                GeneratedCoding.encoderOf(rule, value, PEREncodable.class, GeneratedCoding.Shape.PER_ENCODER, settings.lastEncoder);
        PerCoder coder = new PerCoder(aligned);
        coder.enableOption(settings.encoderOptions());
        GeneratedCoding.encode(rule, encoder, value, coder, new OutputBitStream(),
                               output -> PerCoder.completeEncoding(output.toByteArray()), sink);
    }

    static AbstractData decode(Coder settings, boolean aligned, InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        String rule = settings.getRuleName();
        GeneratedCoding.Bound decoder = settings.lastDecoder =
                GeneratedCoding.decoderOf(rule, prototype, PERDecodable.class, GeneratedCoding.Shape.PER_DECODER, settings.lastDecoder);
        PerCoder coder = new PerCoder(aligned);
        coder.enableOption(settings.decoderOptions());
        InputBitStream input = new InputBitStream(GeneratedCoding.readAll(source));
        return settings.checkAfterDecoding(GeneratedCoding.decode(rule, decoder, prototype, coder, input));
    }
}
