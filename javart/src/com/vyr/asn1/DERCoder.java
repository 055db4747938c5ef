// The coder of the DER encoding rule. It codes the values whose classes jalvern -toed
// wrote DER coder methods for (see GeneratedCoding), and the values of the other generated
// classes from their type descriptors (see DescriptorCoding); values without either are
// not supported. DER values are decoded by the BER decoder methods.
package com.vyr.asn1;

import com.vyr.coders.ber.EncoderOutput;
import com.vyr.coders.der.DEREncodable;
import com.vyr.coders.der.DerCoder;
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
        checkBeforeEncoding(value);
        if (DescriptorCoding.walks(value, DEREncodable.class)) {
            DescriptorCoding.encode("DER", value, true, sink);
            return;
        }
        GeneratedCoding.Bound encoder = lastEncoder =
                GeneratedCoding.encoderOf("DER", value, DEREncodable.class, GeneratedCoding.Shape.DER_ENCODER, lastEncoder);
        DerCoder coder = new DerCoder();
        coder.enableOption(encoderOptions());
        GeneratedCoding.encode("DER", encoder, value, coder, new EncoderOutput(), EncoderOutput::toByteArray, sink);
    }

    @Override
    public AbstractData decode(InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        return BERCoder.decodeBer("DER", this, source, prototype);
    }
}
