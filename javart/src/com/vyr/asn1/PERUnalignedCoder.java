// The coder of the PERUnaligned encoding rule. It codes the values whose classes jalvern -toed
// wrote PERUnaligned coder methods for (see GeneratedCoding); other values are not supported.
package com.vyr.asn1;

import java.io.InputStream;
import java.io.OutputStream;

public class PERUnalignedCoder extends Coder {
    public PERUnalignedCoder(ASN1Project project) {
        super(project);
    }

    @Override
    public String getRuleName() {
        return "PERUnaligned";
    }

    @Override
    public void encode(AbstractData value, OutputStream sink)
            throws EncodeFailedException, EncodeNotSupportedException {
        GeneratedCoding.checkEncodable("PERUnaligned", value, com.vyr.coders.per.PEREncodable.class);
        Object coder = GeneratedCoding.primitive(com.vyr.coders.per.PerCoder.class, false, true);
        if (coder == null) throw new EncodeNotSupportedException("PerCoder cannot code PERUnaligned in this build");
        GeneratedCoding.encode("PERUnaligned", value, com.vyr.coders.per.PEREncodable.class, coder, new com.vyr.coders.OutputBitStream(),
                                o -> com.vyr.coders.per.PerCoder.completeEncoding(((com.vyr.coders.OutputBitStream) o).toByteArray()), sink);
    }

    @Override
    public AbstractData decode(InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        GeneratedCoding.decoderOf("PERUnaligned", prototype, com.vyr.coders.per.PERDecodable.class, null, null);
        Object coder = GeneratedCoding.primitive(com.vyr.coders.per.PerCoder.class, false, true);
        if (coder == null) throw new DecodeNotSupportedException("PerCoder cannot code PERUnaligned in this build");
        com.vyr.coders.InputBitStream input = new com.vyr.coders.InputBitStream(GeneratedCoding.readAll(source));
        return GeneratedCoding.decode("PERUnaligned", prototype, com.vyr.coders.per.PERDecodable.class, coder, input);
    }
}
