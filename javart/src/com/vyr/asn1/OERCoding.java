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
import java.lang.invoke.MethodHandle;
import java.lang.invoke.MethodType;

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

    // As PER decoding does (see PERCoding): the stream is read inline in the caller, the
    // octets decoded behind a handle that the compiler does not inline through.
    static AbstractData decode(Coder settings, boolean canonical, InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        String rule = settings.getRuleName();
        GeneratedCoding.Bound decoder = settings.lastDecoder =
                GeneratedCoding.decoderOf(rule, prototype, OERDecodable.class, GeneratedCoding.Shape.OER_DECODER, settings.lastDecoder);
        byte[] octets = GeneratedCoding.readAll(source);
        try {
            return (AbstractData) octetsDecoder.invokeExact(settings, canonical, rule, decoder, octets, prototype);
        } catch (DecodeFailedException | RuntimeException | Error e) {
            throw e;
        } catch (Throwable e) {
            throw new DecodeFailedException(rule + " decoding failed: " + e.getMessage(), e);
        }
    }

    private static MethodHandle octetsDecoder = GeneratedCoding.staticMethod(OERCoding.class, "decodeOctets",
            MethodType.methodType(AbstractData.class, Coder.class, boolean.class, String.class,
                                  GeneratedCoding.Bound.class, byte[].class, AbstractData.class));

    static AbstractData decodeOctets(Coder settings, boolean canonical, String rule, GeneratedCoding.Bound decoder,
                                     byte[] octets, AbstractData prototype) throws DecodeFailedException {
        OerCoder coder = primitive(canonical, settings.decoderOptions());
        InputBitStream input = new InputBitStream(octets);
        return settings.checkAfterDecoding(GeneratedCoding.decode(rule, decoder, prototype, coder, input));
    }
}
