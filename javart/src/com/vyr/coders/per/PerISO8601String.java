// The PER encoder and decoder of TIME values of the TIME class (X.691 32): the form the
// type's property settings fix, or the generic form when they fix none.
package com.vyr.coders.per;

import com.vyr.asn1.AbstractData;
import com.vyr.asn1.AbstractString;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;

public final class PerISO8601String {
    private PerISO8601String() {
    }

    /** The value's text in its type's form (`settings`: the type's TimeInfo); the bits written. */
    public static int encode(PerCoder coder, AbstractData value, Object settings, OutputBitStream sink) throws EncoderException {
        if (!(value instanceof AbstractString)) throw new EncoderException("no time value to encode");
        return PerTimeForms.of(coder, settings, 0, 0, 0).encode(((AbstractString) value).stringValue(), sink);
    }

    /** The ISO 8601 text of the value read. */
    public static String decode(PerCoder coder, InputBitStream source, Object settings) throws DecoderException {
        return PerTimeForms.of(coder, settings, 0, 0, 0).decode(source);
    }
}
