// BIT STRING under OER (X.696 clause 16): a type of one fixed size takes its bits alone,
// padded with zero bits to whole octets; any other takes a length determinant, the octet of
// unused bits and the bits, the unused bits of the last octet being zero.
package com.vyr.coders.oer;

import com.vyr.asn1.BitString;
import com.vyr.asn1.ContainingBitString;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;

public final class OerBitString {
    private OerBitString() {
    }

    /**
     * A BIT STRING whose size the type leaves open: the first `bits` bits of the octets (a value
     * of `size` bits; the bits past it are sent as 0).
     */
    public static int encode(OerCoder coder, byte[] value, int size, int bits, OutputBitStream sink) throws EncoderException {
        return variable(coder, transfer(value, size, bits), bits, sink);
    }

    /** A BIT STRING of SIZE (lower..upper): no length when the two are equal. */
    public static int encode(OerCoder coder, byte[] value, int size, int bits, long lower, long upper, OutputBitStream sink)
            throws EncoderException {
        byte[] octets = transfer(value, size, bits);
        if (lower != upper) return variable(coder, octets, bits, sink);
        if (bits != upper) throw new EncoderException("the value has " + bits + " bits, the type fixes " + upper);
        return OerCoder.octets(sink, octets);
    }

    private static int variable(OerCoder coder, byte[] octets, int bits, OutputBitStream sink) {
        int written = coder.encodeLength(octets.length + 1, sink);
        sink.writeBits(octets.length * 8 - bits, 8);
        return written + 8 + OerCoder.octets(sink, octets);
    }

    // The octets of the first `bits` bits, the bits past the value's size and past `bits` zero.
    private static byte[] transfer(byte[] value, int size, int bits) throws EncoderException {
        if (bits < 0 || size < 0) throw new EncoderException("a BIT STRING cannot have " + Math.min(bits, size) + " bits");
        byte[] octets = new byte[(bits + 7) / 8];
        int significant = Math.min(Math.min(size, bits), value.length * 8);
        for (int i = 0; i < significant; ++i)
            if ((value[i / 8] & (0x80 >> (i % 8))) != 0) octets[i / 8] |= (byte) (0x80 >> (i % 8));
        return octets;
    }

    /** Reads the BIT STRING that holds a contained value's encoding: its octets and bits. */
    public static void decode(OerCoder coder, InputBitStream source, long size, ContainingBitString value) throws DecoderException {
        BitString bits = new BitString();
        decode(coder, source, size, bits);
        value.setEncodedValue(bits.byteArrayValue(), bits.getSize());
    }

    /**
     * Reads a BIT STRING (size: the fixed size, or -1 when the encoding has a length) into the
     * value. The initial octet counts 0 to 7 unused bits, none when there are no bits; canonical
     * OER also refuses unused bits that are not zero.
     */
    public static void decode(OerCoder coder, InputBitStream source, long size, BitString value) throws DecoderException {
        byte[] octets;
        int bits;
        if (size >= 0) {
            if (size > Integer.MAX_VALUE - 7) throw new DecoderException("a BIT STRING of " + size + " bits");
            bits = (int) size;
            octets = OerCoder.readOctets(source, (bits + 7) / 8);
        } else {
            int length = coder.decodeLength(source);
            if (length < 1) throw new DecoderException("a BIT STRING without its initial octet");
            if (length - 1 > (Integer.MAX_VALUE >> 3)) throw new DecoderException("a BIT STRING of " + length + " octets");
            int unused = OerCoder.octet(source);
            if (unused > 7) throw new DecoderException("a BIT STRING with " + unused + " unused bits");
            if (length == 1 && unused != 0) throw new DecoderException("an empty BIT STRING with " + unused + " unused bits");
            octets = OerCoder.readOctets(source, length - 1);
            bits = (length - 1) * 8 - unused;
        }
        int unused = octets.length * 8 - bits;
        if (coder.isCanonical() && unused > 0 && (octets[octets.length - 1] & ((1 << unused) - 1)) != 0)
            throw new DecoderException("canonical OER: the unused bits of a BIT STRING are not zero");
        try {
            value.setValue(octets, bits);
        } catch (IllegalArgumentException e) {
            throw new DecoderException(e.getMessage(), e);
        }
    }
}
