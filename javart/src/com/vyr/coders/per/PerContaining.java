// The PER run-time pieces of contents constraints: a BIT STRING carrier read into its
// container's encoded form, and the check that a contained value used up its carrier.
package com.vyr.coders.per;

import com.vyr.asn1.BitString;
import com.vyr.asn1.ContainingBitString;
import com.vyr.coders.DecoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.util.ExceptionDescriptor;

public final class PerContaining {
    private PerContaining() {
    }

    /** The carrier's bits under SIZE(lb..ub) (ub < 0: none) as the container's encoding. */
    public static void decodeBits(PerCoder coder, InputBitStream source, long lb, long ub, ContainingBitString value)
            throws DecoderException {
        if (value == null) throw new DecoderException("no BIT STRING value to decode into");
        BitString bits = PerBitstring.decodeBits(coder, source, lb, ub);
        value.setEncodedValue(bits.byteArrayValue(), bits.getSize());
    }

    /** Refuses a carrier that holds more than the contained value: only the padding of its last
     *  octet may follow, or, for a value of no bits, the single zero octet that stands for it. */
    public static void checkFilled(InputBitStream source) throws DecoderException {
        long left = source.bitsLeft();
        if (left == 0) return;
        if (source.position() == 0 && left == 8 && source.read() == 0) return;
        throw new DecoderException(ExceptionDescriptor._inval_enc, null, left + " bits beyond the contained value");
    }
}
