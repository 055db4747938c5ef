// The PER encoder and decoder of DATE, TIME-OF-DAY, DATE-TIME and DURATION values (X.691 32):
// DATE-ENCODING, TIME-OF-DAY-ENCODING, DATE-TIME-ENCODING and DURATION-INTERVAL-ENCODING, or
// the form the type's further property settings fix. `kind` is the value's class: 31 DATE,
// 32 TIME-OF-DAY, 33 DATE-TIME, 34 DURATION.
package com.vyr.coders.per;

import com.vyr.asn1.AbstractData;
import com.vyr.asn1.AbstractString;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;

public final class PerISO8601Time {
    private PerISO8601Time() {
    }

    // The forms of the useful types when the descriptor names none: DATE-ENCODING (7),
    // TIME-OF-DAY-ENCODING (21), DATE-TIME-ENCODING (33, of those two), DURATION (37).
    private static PerTimeForms forms(PerCoder coder, int kind, Object settings) {
        switch (kind) {
        case 31: return PerTimeForms.of(coder, settings, 7, 7, 0);
        case 32: return PerTimeForms.of(coder, settings, 21, 0, 21);
        case 33: return PerTimeForms.of(coder, settings, 33, 7, 21);
        case 34: return PerTimeForms.of(coder, settings, 37, 0, 0);
        default: return PerTimeForms.of(coder, settings, -1, 0, 0);
        }
    }

    public static int encode(PerCoder coder, AbstractData value, int kind, Object settings, OutputBitStream sink) throws EncoderException {
        if (!(value instanceof AbstractString)) throw new EncoderException("no time value to encode");
        return forms(coder, kind, settings).encode(((AbstractString) value).stringValue(), sink);
    }

    /** Reads the value into `value`. */
    public static void decode(PerCoder coder, InputBitStream source, AbstractData value, int kind, Object settings) throws DecoderException {
        if (!(value instanceof AbstractString)) throw new DecoderException("no time value to decode into");
        String text = forms(coder, kind, settings).decode(source);
        try {
            ((AbstractString) value).setValue(text);
        } catch (IllegalArgumentException e) {
            throw new DecoderException(com.vyr.util.ExceptionDescriptor._inval_enc, null, e.getMessage());
        }
    }
}
