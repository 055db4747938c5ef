// The coder of the JSON encoding rule. It codes the values whose classes jalvern -toed
// wrote JSON coder methods for (see GeneratedCoding); other values are not supported.
package com.vyr.asn1;

import com.vyr.coders.json.JSONDecodable;
import com.vyr.coders.json.JSONEncodable;
import com.vyr.coders.json.JsonCoder;
import com.vyr.coders.json.JsonReader;
import com.vyr.coders.json.JsonWriter;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;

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
        checkBeforeEncoding(value);
        GeneratedCoding.Bound encoder = lastEncoder =
                GeneratedCoding.encoderOf("JSON", value, JSONEncodable.class, GeneratedCoding.Shape.JSON_ENCODER, lastEncoder);
        JsonCoder coder = new JsonCoder();
        coder.enableOption(encoderOptions());
        GeneratedCoding.encode("JSON", encoder, value, coder, new JsonWriter(),
                               output -> output.toString().getBytes(StandardCharsets.UTF_8), sink);
    }

    @Override
    public AbstractData decode(InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        GeneratedCoding.Bound decoder = lastDecoder =
                GeneratedCoding.decoderOf("JSON", prototype, JSONDecodable.class, GeneratedCoding.Shape.JSON_DECODER, lastDecoder);
        JsonCoder coder = new JsonCoder();
        coder.enableOption(decoderOptions());
        JsonReader input = new JsonReader(new String(GeneratedCoding.readAll(source), StandardCharsets.UTF_8));
        return checkAfterDecoding(GeneratedCoding.decode("JSON", decoder, prototype, coder, input));
    }
}
