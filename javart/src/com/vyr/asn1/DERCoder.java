// The coder of the DER encoding rule. It codes the values whose classes jalvern -toed
// wrote DER coder methods for (see GeneratedCoding), and the values of the other generated
// classes from their type descriptors (see DescriptorCoding); values without either are
// not supported.
package com.vyr.asn1;

import java.io.InputStream;
import java.io.OutputStream;

public class DERCoder extends Coder {
    public DERCoder(ASN1Project project) {
        super(project);
    }

    @Override
    public String getRuleName() {
        return "DER";
    }

    @Override
    public void encode(AbstractData value, OutputStream sink)
            throws EncodeFailedException, EncodeNotSupportedException {
        if (DescriptorCoding.walks(value, com.vyr.coders.der.DEREncodable.class)) {
            DescriptorCoding.encode("DER", value, true, sink);
            return;
        }
        GeneratedCoding.checkEncodable("DER", value, com.vyr.coders.der.DEREncodable.class);
        Object coder = new com.vyr.coders.der.DerCoder();
        GeneratedCoding.encode("DER", value, com.vyr.coders.der.DEREncodable.class, coder, new com.vyr.coders.ber.EncoderOutput(),
                                o -> ((com.vyr.coders.ber.EncoderOutput) o).toByteArray(), sink);
    }

    @Override
    public AbstractData decode(InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        if (DescriptorCoding.walks(prototype, com.vyr.coders.ber.BERDecodable.class))
            return DescriptorCoding.decode("DER", source, prototype);
        GeneratedCoding.decoderOf("DER", prototype, com.vyr.coders.ber.BERDecodable.class, null, null, 0);
        Object coder = new com.vyr.coders.ber.BerCoder();
        com.vyr.coders.ber.DecoderInput input = new com.vyr.coders.ber.DecoderInputByteBuffer(GeneratedCoding.readAll(source));
        int tag = GeneratedCoding.berTag(input);
        return GeneratedCoding.decode("DER", prototype, com.vyr.coders.ber.BERDecodable.class, coder, input, tag);
    }
}
