// The PER encoder and decoder of BIT STRING values (X.691 16): a fixed size of at most 16 bits
// is never padded; other bits follow a length (none for a fixed size below 64K) and are
// octet-aligned under ALIGNED. The encoder writes `bits` bits of the value, whose own size is
// `size`: bits beyond it are zero (a named-bit value widened to its lower size bound).
package com.vyr.coders.per;

import com.vyr.asn1.BitString;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;

public final class PerBitstring {
    private PerBitstring() {
    }

    public static int encode(PerCoder coder, byte[] value, int size, int bits, long lb, long ub, OutputBitStream sink)
            throws EncoderException {
        if (value == null) throw new EncoderException("no bits to encode");
        if (size < 0 || size > value.length * 8L || bits < 0)
            throw new EncoderException(size + " significant bits do not fit " + value.length + " octets");
        return coder.encodeSized(bits, lb, ub, ub > 16, true, (from, count, out) -> {
            for (int i = from; i < from + count; ++i)
                out.writeBit(i < size && (value[i / 8] & (0x80 >> (i % 8))) != 0);
        }, sink);
    }

    /** Without a size constraint. */
    public static int encode(PerCoder coder, byte[] value, int size, int bits, OutputBitStream sink) throws EncoderException {
        return encode(coder, value, size, bits, 0, -1, sink);
    }

    /** The bits under SIZE(lb..ub) (ub < 0: none; lb < 0: 0) as a new value. */
    public static BitString decodeBits(PerCoder coder, InputBitStream source, long lb, long ub) throws DecoderException {
        java.io.ByteArrayOutputStream octets = new java.io.ByteArrayOutputStream();
        int[] pending = new int[2]; // the octet being filled and its bit count
        int total = coder.decodeSized(source, lb, ub, ub > 16, true, (count, in) -> {
            for (int i = 0; i < count; ++i) {
                pending[0] = (pending[0] << 1) | (in.readBit() ? 1 : 0);
                if (++pending[1] == 8) {
                    octets.write(pending[0]);
                    pending[0] = 0;
                    pending[1] = 0;
                }
            }
        });
        if (pending[1] != 0) octets.write(pending[0] << (8 - pending[1]));
        return new BitString(octets.toByteArray(), total);
    }

    /** The bits under SIZE(lb..ub) stored into the existing value. */
    public static void decode(PerCoder coder, InputBitStream source, long lb, long ub, BitString value) throws DecoderException {
        if (value == null) throw new DecoderException("no BIT STRING value to decode into");
        BitString decoded = decodeBits(coder, source, lb, ub);
        value.setValue(decoded.byteArrayValue(), decoded.getSize());
    }

    public static void decode(PerCoder coder, InputBitStream source, long lb, BitString value) throws DecoderException {
        decode(coder, source, lb, -1, value);
    }
}
