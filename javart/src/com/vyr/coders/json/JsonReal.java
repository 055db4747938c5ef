// REAL values in JSON: a finite number as a JSON number, the special values as the JSON
// strings "INF", "-INF", "NaN" and "-0" (minus zero), as X.697 writes them.
package com.vyr.coders.json;

import com.vyr.asn1.Real;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;

public final class JsonReal {
    private JsonReal() {
    }

    public static void encode(JsonCoder coder, double value, JsonWriter sink) {
        if (Double.isNaN(value)) sink.writeString("NaN");
        else if (value == Double.POSITIVE_INFINITY) sink.writeString("INF");
        else if (value == Double.NEGATIVE_INFINITY) sink.writeString("-INF");
        else if (value == 0) {
            if (Double.doubleToRawLongBits(value) < 0) sink.writeString("-0");
            else sink.write("0");
        } else {
            sink.write(Double.toString(value));
        }
    }

    public static void encode(JsonCoder coder, Real value, JsonWriter sink) throws EncoderException {
        if (value == null) throw new EncoderException("a REAL without a value");
        encode(coder, value.doubleValue(), sink);
    }

    public static double decode(JsonCoder coder, JsonReader source) throws DecoderException {
        if (source == null) throw new DecoderException("no JSON input to read");
        if (source.peek() == '"') {
            String text = source.readString();
            switch (text) {
                case "INF": return Double.POSITIVE_INFINITY;
                case "-INF": return Double.NEGATIVE_INFINITY;
                case "NaN": return Double.NaN;
                case "-0": return -0.0;
                default: throw new DecoderException("\"" + text + "\" is no REAL value");
            }
        }
        return Double.parseDouble(source.readNumber());
    }

    public static void decode(JsonCoder coder, JsonReader source, Real value) throws DecoderException {
        if (value == null) throw new DecoderException("no REAL object to fill");
        value.setValue(decode(coder, source));
    }
}
