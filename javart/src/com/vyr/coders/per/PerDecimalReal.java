// The PER encoder and decoder of REAL values of one base (X.691 15), as PerReal.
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
        return PerReal.encode(coder, value, sink);
    }

    public static void decode(PerCoder coder, InputBitStream source, AbstractReal value) throws DecoderException {
        PerReal.decode(coder, source, value);
    }
}
