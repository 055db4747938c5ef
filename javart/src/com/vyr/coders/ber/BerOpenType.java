// The encoder of open type values: the stored encoding, which must be one whole value.
package com.vyr.coders.ber;

import com.vyr.asn1.AbstractOpenType;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;

public final class BerOpenType {
    private BerOpenType() {
    }

    /** Writes the value's stored encoding in front of the output; returns its number of octets. */
    public static int encode(BerCoder coder, AbstractOpenType value, VYRRevOutputStream sink) throws EncoderException {
        byte[] encoding = value.getEncodedValue();
        if (encoding == null)
            throw new EncoderException("the open type value holds no encoding to write");
        checkOneValue(encoding);
        return sink.write(encoding);
    }

    // An open type holds exactly one value's identifier, length and contents.
    static void checkOneValue(byte[] encoding) throws EncoderException {
        DecoderInputByteBuffer input = new DecoderInputByteBuffer(encoding);
        try {
            if (input.decodeTagLength() == 0) throw new EncoderException("the open type value holds an end-of-contents");
            input.skipContents();
        } catch (DecoderException e) {
            throw new EncoderException("the open type value does not hold a whole encoding: " + e.getMessage(), e);
        }
        if (input.position() != encoding.length)
            throw new EncoderException("the open type value holds " + (encoding.length - input.position())
                    + " octets after its encoding");
    }
}
