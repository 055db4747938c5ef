// The coder of the PERAligned encoding rule. It codes the values whose classes jalvern -toed
// wrote PERAligned coder methods for (see GeneratedCoding); other values are not supported.
package com.vyr.asn1;

import java.io.InputStream;
import java.io.OutputStream;

public class PERAlignedCoder extends Coder {
    public PERAlignedCoder(ASN1Project project) {
        super(project);
    }

    @Override
    public String getRuleName() {
        return "PERAligned";
    }

    @Override
    public void encode(AbstractData value, OutputStream sink)
            throws EncodeFailedException, EncodeNotSupportedException {
        GeneratedCoding.checkEncodable("PERAligned", value, com.vyr.coders.per.PEREncodable.class);
        Object coder = GeneratedCoding.primitive(com.vyr.coders.per.PerCoder.class, true, true);
        if (coder == null) throw new EncodeNotSupportedException("PerCoder cannot code PERAligned in this build");
        GeneratedCoding.encode("PERAligned", value, com.vyr.coders.per.PEREncodable.class, coder, new com.vyr.coders.OutputBitStream(),
                                o -> com.vyr.coders.per.PerCoder.completeEncoding(((com.vyr.coders.OutputBitStream) o).toByteArray()), sink);
    }

    @Override
    public AbstractData decode(InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        GeneratedCoding.decoderOf("PERAligned", prototype, com.vyr.coders.per.PERDecodable.class, null, null);
        Object coder = GeneratedCoding.primitive(com.vyr.coders.per.PerCoder.class, true, true);
        if (coder == null) throw new DecodeNotSupportedException("PerCoder cannot code PERAligned in this build");
        com.vyr.coders.InputBitStream input = new com.vyr.coders.InputBitStream(GeneratedCoding.readAll(source));
        return GeneratedCoding.decode("PERAligned", prototype, com.vyr.coders.per.PERDecodable.class, coder, input);
    }
}
