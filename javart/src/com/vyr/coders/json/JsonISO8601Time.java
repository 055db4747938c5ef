// TIME values of the date and time classes in JSON: a JSON string holding the ISO 8601 text.
package com.vyr.coders.json;

import com.vyr.asn1.AbstractISO8601Time;
import com.vyr.coders.DecoderException;

public final class JsonISO8601Time {
    private JsonISO8601Time() {
    }

    public static void decode(JsonCoder coder, JsonReader source, AbstractISO8601Time value) throws DecoderException {
        if (value == null) throw new DecoderException("no TIME object to fill");
        String text = coder.decodeString(source);
        if (text.isEmpty()) throw new DecoderException("an empty TIME value");
        try {
            value.setValue(text);
        } catch (IllegalArgumentException e) {
            throw new DecoderException("\"" + text + "\" is no TIME value: " + e.getMessage());
        }
    }
}
