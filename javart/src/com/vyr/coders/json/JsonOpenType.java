// Open types in JSON: the value's encoding, when it has one, is JSON text written as it
// stands; reading keeps the next value's text.
package com.vyr.coders.json;

import com.vyr.asn1.AbstractOpenType;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import java.nio.charset.StandardCharsets;

public final class JsonOpenType {
    private JsonOpenType() {
    }

    public static void encode(JsonCoder coder, AbstractOpenType value, JsonWriter sink) throws EncoderException {
        if (value == null) throw new EncoderException("an open type without a value");
        byte[] encoded = value.getEncodedValue();
        if (encoded == null) throw new EncoderException("an open type whose value has no JSON encoding; encode it first");
        sink.write(new String(encoded, StandardCharsets.UTF_8));
    }

    public static void decode(JsonCoder coder, JsonReader source, AbstractOpenType value) throws DecoderException {
        if (value == null) throw new DecoderException("no open type object to fill");
        value.setEncodedValue(coder.captureRawValue(source));
        value.setDecodedValue(null);
    }
}
