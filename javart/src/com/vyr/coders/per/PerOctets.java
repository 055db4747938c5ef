// The PER encoder and decoder of octets (X.691 17): OCTET STRING values, the contents of
// OBJECT IDENTIFIER and RELATIVE-OID values, and the stored octets of unknown extensions. A
// fixed size of at most two octets is never padded; other octets follow a length (none for a
// fixed size below 64K) and are octet-aligned under ALIGNED.
package com.vyr.coders.per;

import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;

public final class PerOctets {
    private PerOctets() {
    }

    /** Octets under SIZE(lb..ub). */
    public static int encode(PerCoder coder, byte[] value, long lb, long ub, OutputBitStream sink) throws EncoderException {
        if (value == null) throw new EncoderException("no octets to encode");
        return coder.encodeSized(value.length, lb, ub, ub > 2, true, (from, count, out) -> out.writeOctets(value, from, count), sink);
    }

    /** Octets without a size constraint. */
    public static int encode(PerCoder coder, byte[] value, OutputBitStream sink) throws EncoderException {
        return encode(coder, value, 0, -1, sink);
    }

    public static byte[] decode(PerCoder coder, InputBitStream source, long lb, long ub) throws DecoderException {
        java.io.ByteArrayOutputStream all = new java.io.ByteArrayOutputStream();
        coder.decodeSized(source, lb, ub, ub > 2, true, (count, in) -> all.write(in.readOctets(count), 0, count));
        return all.toByteArray();
    }

    /** Octets with a lower size bound only (-1: none). */
    public static byte[] decode(PerCoder coder, InputBitStream source, long lb) throws DecoderException {
        return decode(coder, source, lb, -1);
    }

    /** Reads and drops the octets of an open-type field (an unknown extension addition or alternative). */
    public static void skip(PerCoder coder, InputBitStream source) throws DecoderException {
        coder.decodeFragmented(source, -1, (count, in) -> in.readOctets(count));
    }
}
