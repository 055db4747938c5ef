// The OER encoder of open type values (X.696 clause 30): a length determinant and the stored
// encoding.
package com.vyr.coders.oer;

import com.vyr.asn1.AbstractOpenType;
import com.vyr.coders.EncoderException;
import com.vyr.coders.OutputBitStream;

public final class OerOpenType {
    private OerOpenType() {
    }

    public static int encode(OerCoder coder, AbstractOpenType value, OutputBitStream sink) throws EncoderException {
        byte[] encoding = value.getEncodedValue();
        if (encoding == null) throw new EncoderException("the open type value holds no encoding to write");
        return coder.encodeOctets(encoding, -1, sink);
    }
}
