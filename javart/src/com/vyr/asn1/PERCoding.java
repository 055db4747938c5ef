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
import java.lang.invoke.MethodHandle;
import java.lang.invoke.MethodType;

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

    // The stream is read here and the octets decoded behind octetsDecoder, a handle held in a
    // field that is not final: the compiler calls through it without inlining, so this method
    // stays small enough to be inlined into the caller, where an array's stream made for the
    // call is then neither allocated nor locked (a lock on it costs more than the decoding of
    // a short message). Inlined, the rest of the call would make this method too big for that.
    static AbstractData decode(Coder settings, boolean aligned, InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        String rule = settings.getRuleName();
        GeneratedCoding.Bound decoder = settings.lastDecoder =
                GeneratedCoding.decoderOf(rule, prototype, PERDecodable.class, GeneratedCoding.Shape.PER_DECODER, settings.lastDecoder);
        byte[] octets = GeneratedCoding.readAll(source);
        try {
            return (AbstractData) octetsDecoder.invokeExact(settings, aligned, rule, decoder, octets, prototype);
        } catch (DecodeFailedException | RuntimeException | Error e) {
            throw e;
        } catch (Throwable e) {
            throw new DecodeFailedException(rule + " decoding failed: " + e.getMessage(), e);
        }
    }

    private static MethodHandle octetsDecoder = GeneratedCoding.staticMethod(PERCoding.class, "decodeOctets",
            MethodType.methodType(AbstractData.class, Coder.class, boolean.class, String.class,
                                  GeneratedCoding.Bound.class, byte[].class, AbstractData.class));

    static AbstractData decodeOctets(Coder settings, boolean aligned, String rule, GeneratedCoding.Bound decoder,
                                    byte[] octets, AbstractData prototype) throws DecodeFailedException {
        PerCoder coder = new PerCoder(aligned);
        coder.enableOption(settings.decoderOptions());
        InputBitStream input = new InputBitStream(octets);
        return settings.checkAfterDecoding(GeneratedCoding.decode(rule, decoder, prototype, coder, input));
    }
}
