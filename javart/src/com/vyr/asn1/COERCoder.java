// The coder of the COER encoding rule. It codes the values whose classes jalvern -toed
// wrote COER coder methods for (see GeneratedCoding); other values are not supported.
package com.vyr.asn1;

import java.io.InputStream;
import java.io.OutputStream;

public class COERCoder extends Coder {
    public COERCoder(ASN1Project project) {
        super(project);
    }

    @Override
    public String getRuleName() {
        return "COER";
    }

    @Override
    public void encode(AbstractData value, OutputStream sink)
            throws EncodeFailedException, EncodeNotSupportedException {
        GeneratedCoding.checkEncodable("COER", value, com.vyr.coders.oer.OEREncodable.class);
        Object coder = GeneratedCoding.primitive(com.vyr.coders.oer.OerCoder.class, true, false);
        if (coder == null) throw new EncodeNotSupportedException("OerCoder cannot code COER in this build");
        GeneratedCoding.encode("COER", value, com.vyr.coders.oer.OEREncodable.class, coder, new com.vyr.coders.OutputBitStream(),
                                o -> ((com.vyr.coders.OutputBitStream) o).toByteArray(), sink);
    }

    @Override
    public AbstractData decode(InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        GeneratedCoding.decoderOf("COER", prototype, com.vyr.coders.oer.OERDecodable.class, null, null);
        Object coder = GeneratedCoding.primitive(com.vyr.coders.oer.OerCoder.class, true, false);
        if (coder == null) throw new DecodeNotSupportedException("OerCoder cannot code COER in this build");
        com.vyr.coders.InputBitStream input = new com.vyr.coders.InputBitStream(GeneratedCoding.readAll(source));
        return GeneratedCoding.decode("COER", prototype, com.vyr.coders.oer.OERDecodable.class, coder, input);
    }
}
