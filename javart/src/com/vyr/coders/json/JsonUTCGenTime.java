// UTCTime and GeneralizedTime values in JSON: a JSON string holding the value's text.
package com.vyr.coders.json;

import com.vyr.asn1.AbstractTime;
import com.vyr.asn1.GeneralizedTime;
import com.vyr.coders.DecoderException;
import java.util.regex.Pattern;

public final class JsonUTCGenTime {
    private static final Pattern UTC_TIME = Pattern.compile("[0-9]{10}([0-9]{2})?(Z|[+-][0-9]{4})");
    private static final Pattern GENERALIZED_TIME =
        Pattern.compile("[0-9]{10}([0-9]{2}([0-9]{2})?)?([.,][0-9]+)?(Z|[+-][0-9]{2}([0-9]{2})?)?");

    private JsonUTCGenTime() {
    }

    public static void decode(JsonCoder coder, JsonReader source, AbstractTime value) throws DecoderException {
        if (value == null) throw new DecoderException("no time object to fill");
        String text = coder.decodeString(source);
        boolean generalized = value instanceof GeneralizedTime;
        if (!(generalized ? GENERALIZED_TIME : UTC_TIME).matcher(text).matches())
            throw new DecoderException("\"" + text + "\" is no " + (generalized ? "GeneralizedTime" : "UTCTime") + " value");
        try {
            value.setValue(text);
        } catch (IllegalArgumentException e) {
            throw new DecoderException("\"" + text + "\" is no time value: " + e.getMessage());
        }
    }

    /** A UTCTime value: the JSON string of its text. */
    public static void decodeUTCTime(JsonCoder coder, JsonReader source, AbstractTime value) throws DecoderException {
        if (value instanceof GeneralizedTime) throw new DecoderException("a GeneralizedTime object for a UTCTime value");
        decode(coder, source, value);
    }

    /** A GeneralizedTime value: the JSON string of its text. */
    public static void decodeGeneralizedTime(JsonCoder coder, JsonReader source, AbstractTime value)
            throws DecoderException {
        if (!(value instanceof GeneralizedTime)) throw new DecoderException("a UTCTime object for a GeneralizedTime value");
        decode(coder, source, value);
    }
}
