// The coder of the JSON encoding rule. It codes the values whose classes jalvern -toed
// wrote JSON coder methods for (see GeneratedCoding); other values are not supported.
package com.vyr.asn1;

import java.io.InputStream;
import java.io.OutputStream;

public class JSONCoder extends Coder {
    public JSONCoder(ASN1Project project) {
        super(project);
    }

    @Override
    public String getRuleName() {
        return "JSON";
    }

    @Override
    public void encode(AbstractData value, OutputStream sink)
            throws EncodeFailedException, EncodeNotSupportedException {
        GeneratedCoding.checkEncodable("JSON", value, com.vyr.coders.json.JSONEncodable.class);
        Object coder = new com.vyr.coders.json.JsonCoder();
        GeneratedCoding.encode("JSON", value, com.vyr.coders.json.JSONEncodable.class, coder, new com.vyr.coders.json.JsonWriter(),
                                o -> o.toString().getBytes(java.nio.charset.StandardCharsets.UTF_8), sink);
    }

    @Override
    public AbstractData decode(InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        GeneratedCoding.decoderOf("JSON", prototype, com.vyr.coders.json.JSONDecodable.class, null, null);
        Object coder = new com.vyr.coders.json.JsonCoder();
        com.vyr.coders.json.JsonReader input = new com.vyr.coders.json.JsonReader(
            new String(GeneratedCoding.readAll(source), java.nio.charset.StandardCharsets.UTF_8));
        return GeneratedCoding.decode("JSON", prototype, com.vyr.coders.json.JSONDecodable.class, coder, input);
    }
}
