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

    // The stream is read here and the octets decoded in decodeOctets, so that this method
    // stays small enough for the compiler to inline into the caller, where an array's
    // stream made for the call is then neither allocated nor locked.
    static AbstractData decode(Coder settings, boolean aligned, InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        String rule = settings.getRuleName();
        GeneratedCoding.Bound decoder = settings.lastDecoder =
                GeneratedCoding.decoderOf(rule, prototype, PERDecodable.class, GeneratedCoding.Shape.PER_DECODER, settings.lastDecoder);
        return decodeOctets(settings, aligned, rule, decoder, GeneratedCoding.readAll(source), prototype);
    }

    private static AbstractData decodeOctets(Coder settings, boolean aligned, String rule, GeneratedCoding.Bound decoder,
                                             byte[] octets, AbstractData prototype) throws DecodeFailedException {
        PerCoder coder = new PerCoder(aligned);
        coder.enableOption(settings.decoderOptions());
        InputBitStream input = new InputBitStream(octets);
        return settings.checkAfterDecoding(GeneratedCoding.decode(rule, decoder, prototype, coder, input));
    }
}
