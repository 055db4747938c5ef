// The PER encoder and decoder of GeneralizedTime values: the characters as a VisibleString without
// a size constraint (7 bits each under UNALIGNED, 8 under ALIGNED).
package com.vyr.coders.per;

import com.vyr.asn1.AbstractString;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.metadata.VisibleStringPAInfo;

public final class PerGeneralizedTime {
    private PerGeneralizedTime() {
    }

    public static int encode(PerCoder coder, AbstractString value, OutputBitStream sink) throws EncoderException {
        if (value == null || value.stringValue() == null) throw new EncoderException("no time value to encode");
        return PerKMCString.encode(coder, value.stringValue(), VisibleStringPAInfo.paInfo, sink);
    }

    public static void decode(PerCoder coder, InputBitStream source, AbstractString value) throws DecoderException {
        if (value == null) throw new DecoderException("no time value to decode into");
        value.setValue(PerKMCString.decode(coder, source, -1, VisibleStringPAInfo.paInfo));
    }
}
