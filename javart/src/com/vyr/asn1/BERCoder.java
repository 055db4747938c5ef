// The coder of the BER encoding rule. It codes the values whose classes jalvern -toed
// wrote BER coder methods for (see GeneratedCoding), and the values of the other generated
// classes from their type descriptors (see DescriptorCoding); values without either are
// not supported.
package com.vyr.asn1;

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
        if (DescriptorCoding.walks(value, com.vyr.coders.ber.BEREncodable.class)) {
            DescriptorCoding.encode("BER", value, false, sink);
            return;
        }
        GeneratedCoding.checkEncodable("BER", value, com.vyr.coders.ber.BEREncodable.class);
        Object coder = new com.vyr.coders.ber.BerCoder();
        GeneratedCoding.encode("BER", value, com.vyr.coders.ber.BEREncodable.class, coder, new com.vyr.coders.ber.EncoderOutput(),
                                o -> ((com.vyr.coders.ber.EncoderOutput) o).toByteArray(), sink);
    }

    @Override
    public AbstractData decode(InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        if (DescriptorCoding.walks(prototype, com.vyr.coders.ber.BERDecodable.class))
            return DescriptorCoding.decode("BER", source, prototype);
        GeneratedCoding.decoderOf("BER", prototype, com.vyr.coders.ber.BERDecodable.class, null, null, 0);
        Object coder = new com.vyr.coders.ber.BerCoder();
        com.vyr.coders.ber.DecoderInput input = new com.vyr.coders.ber.DecoderInputByteBuffer(GeneratedCoding.readAll(source));
        int tag = GeneratedCoding.berTag(input);
        return GeneratedCoding.decode("BER", prototype, com.vyr.coders.ber.BERDecodable.class, coder, input, tag);
    }
}
