// The stored part of contents-constrained OCTET STRING and BIT STRING values under BER and
// DER: the container's octets (or bits) as held, written when the contained value is not
// encoded into the container (there is none, or the coder's option for contained values
// is off). The generated code encodes and decodes the contained value itself.
package com.vyr.coders.ber;

import com.vyr.asn1.AbstractOpenType;
import com.vyr.asn1.BitString;
import com.vyr.asn1.ContainingBitString;
import com.vyr.coders.EncoderException;

public final class BerContaining {
    private BerContaining() {
    }

    private static byte[] held(AbstractOpenType value) throws EncoderException {
        byte[] octets = value.getEncodedValue();
        if (octets == null)
            throw new EncoderException("the container holds no octets, and no contained value is encoded into it"
                                       + " (none is held, or the coder's option for contained values is off)");
        return octets;
    }

    /** The OCTET STRING contents: the octets held; returns their number. */
    public static int encodeOctets(AbstractOpenType value, VYRRevOutputStream sink) throws EncoderException {
        return sink.write(held(value));
    }

    /** The BIT STRING contents: the unused-bits octet and the bits held (X.690 8.6). */
    public static int encodeBits(BerCoder coder, ContainingBitString value, VYRRevOutputStream sink)
            throws EncoderException {
        return coder.encodeBitString(new BitString(held(value), value.getSize()), sink);
    }
}
