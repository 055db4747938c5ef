// The coder of the BER encoding rule. It codes the values whose classes jalvern -toed
// wrote BER coder methods for (see GeneratedCoding), and the values of the other generated
// classes from their type descriptors (see DescriptorCoding); values without either are
// not supported.
package com.vyr.asn1;

import com.vyr.coders.ber.BEREncodable;
import com.vyr.coders.ber.BERDecodable;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.DecoderInput;
import com.vyr.coders.ber.DecoderInputByteBuffer;
import com.vyr.coders.ber.EncoderOutput;
import java.io.InputStream;
import java.io.OutputStream;

public class BERCoder extends Coder {
    public BERCoder(ASN1Project project) {
        super(project);
    }

    @Override
    public String getRuleName() {
        return "BER";
    }

    @Override
    public void encode(AbstractData value, OutputStream sink)
            throws EncodeFailedException, EncodeNotSupportedException {
        checkBeforeEncoding(value);
        if (DescriptorCoding.walks(value, BEREncodable.class)) {
            DescriptorCoding.encode("BER", value, false, sink);
            return;
        }
        GeneratedCoding.Bound encoder = lastEncoder =
                GeneratedCoding.encoderOf("BER", value, BEREncodable.class, GeneratedCoding.Shape.BER_ENCODER, lastEncoder);
        BerCoder coder = new BerCoder();
        coder.enableOption(encoderOptions());
        GeneratedCoding.encode("BER", encoder, value, coder, new EncoderOutput(), EncoderOutput::toByteArray, sink);
    }

    @Override
    public AbstractData decode(InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        return decodeBer("BER", this, source, prototype);
    }

    /** The decoding of BER and DER values: by the BER decoder methods, which serve both rules. */
    static AbstractData decodeBer(String rule, Coder settings, InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        if (DescriptorCoding.walks(prototype, BERDecodable.class))
            return settings.checkAfterDecoding(DescriptorCoding.decode(rule, source, prototype));
        GeneratedCoding.Bound decoder = settings.lastDecoder =
                GeneratedCoding.decoderOf(rule, prototype, BERDecodable.class, GeneratedCoding.Shape.BER_DECODER, settings.lastDecoder);
        BerCoder coder = new BerCoder();
        coder.enableOption(settings.decoderOptions());
        DecoderInput input = new DecoderInputByteBuffer(GeneratedCoding.readAll(source));
        int tag = GeneratedCoding.berTag(input);
        return settings.checkAfterDecoding(GeneratedCoding.decode(rule, decoder, prototype, coder, input, tag));
    }
}
