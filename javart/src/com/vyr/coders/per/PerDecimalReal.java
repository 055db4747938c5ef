// The PER encoder and decoder of REAL values of base 10: a general length
// determinant and the X.690 REAL contents octets in their CER and DER form (X.691 15).
package com.vyr.coders.per;

import com.vyr.asn1.AbstractReal;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;

public final class PerDecimalReal {
    private PerDecimalReal() {
    }

    public static int encode(PerCoder coder, AbstractReal value, OutputBitStream sink) throws EncoderException {
        // PENDING: REAL contents octets shared by the coder families (the BER family's writer is not reachable from PER)
        throw new EncoderException("PER encoding of REAL values is not available yet");
    }

    public static void decode(PerCoder coder, InputBitStream source, AbstractReal value) throws DecoderException {
        // PENDING: REAL contents octets shared by the coder families (the BER family's reader is not reachable from PER)
        throw new DecoderException("PER decoding of REAL values is not available yet");
    }
}
