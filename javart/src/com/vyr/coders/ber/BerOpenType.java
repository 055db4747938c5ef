// The coder of open type values: the stored encoding, which must be one whole value; decoded
// automatically, that encoding as a value of the governing type.
package com.vyr.coders.ber;

import com.vyr.asn1.AbstractData;
import com.vyr.asn1.AbstractOpenType;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;

public final class BerOpenType {
    private BerOpenType() {
    }

    /** Writes the value's stored encoding in front of the output; returns its number of octets. */
    public static int encode(BerCoder coder, AbstractOpenType value, VYRRevOutputStream sink) throws EncoderException {
        byte[] encoding = storedEncoding(value);
        checkOneValue(encoding);
        return sink.write(encoding);
    }

    /**
     * Writes the value's stored encoding with `identifier` (octets read as one big-endian
     * number) in place of its own identifier octets, keeping the stored constructed bit;
     * returns the number of octets written. A deferred component whose tag replaces its
     * type's own is written this way.
     */
    public static int encodeRetagged(BerCoder coder, AbstractOpenType value, VYRRevOutputStream sink, int identifier)
            throws EncoderException {
        byte[] encoding = storedEncoding(value);
        checkOneValue(encoding);
        if (identifier == 0) throw new EncoderException("an identifier cannot be an end-of-contents");
        int own = 1;
        if ((encoding[0] & 0x1F) == 0x1F)
            while ((encoding[own++] & 0x80) != 0) {
            }
        int written = sink.write(encoding, own, encoding.length - own);
        int count = 1;
        while (count < 4 && (identifier >>> (8 * count)) != 0)
            ++count;
        for (int i = 0; i < count; ++i) {
            int octet = (identifier >>> (8 * i)) & 0xFF;
            if (i == count - 1) octet = (octet & ~0x20) | (encoding[0] & 0x20);
            written += sink.write(octet);
        }
        return written;
    }

    /**
     * The open type under the automatic option: a value that holds a decoded value and no
     * encoding is written as the decoded value's own encoding (its class's PDU encoder, of
     * the coder's rule); any other value as its stored encoding. Returns the octets written.
     */
    public static int encodeAutomatic(BerCoder coder, AbstractOpenType value, VYRRevOutputStream sink)
            throws EncoderException {
        if (value != null && value.getEncodedValue() == null && value.getDecodedValue() != null
                && coder.getOption(com.vyr.coders.Coder.cAUTOMATIC_ENCDEC))
            return encodeDecoded(coder, value.getDecodedValue(), sink);
        return encode(coder, value, sink);
    }

    /** Writes a value through its class's PDU encoder (the DER one for a DER coder); returns the octets written. */
    public static int encodeDecoded(BerCoder coder, AbstractData value, VYRRevOutputStream sink) throws EncoderException {
        if (value == null) throw new EncoderException("no open type value to encode");
        if (!(sink instanceof EncoderOutput))
            throw new EncoderException("the open type value cannot be encoded into this output");
        Class<?> c = value.getClass();
        Method pdu = null;
        try {
            if (coder instanceof com.vyr.coders.der.DerCoder)
                pdu = c.getMethod("encode", com.vyr.coders.der.DerCoder.class, EncoderOutput.class);
        } catch (NoSuchMethodException e) {
            // no DER encoder of its own: the BER one below
        }
        try {
            if (pdu == null) pdu = c.getMethod("encode", BerCoder.class, EncoderOutput.class);
            if (Modifier.isStatic(pdu.getModifiers()) || pdu.getReturnType() != int.class)
                throw new EncoderException("the type " + c.getName() + " has no BER encoder");
            return (Integer) pdu.invoke(value, coder, sink);
        } catch (NoSuchMethodException e) {
            throw new EncoderException("the type " + c.getName() + " has no BER encoder");
        } catch (InvocationTargetException e) {
            throw EncoderException.wrapException(e.getCause());
        } catch (IllegalAccessException | IllegalArgumentException e) {
            throw new EncoderException("the BER encoder of " + c.getName() + " cannot be called", e);
        }
    }

    private static byte[] storedEncoding(AbstractOpenType value) throws EncoderException {
        byte[] encoding = value.getEncodedValue();
        if (encoding == null) {
            if (value instanceof com.vyr.asn1.DeferredComponent)
                throw new EncoderException("the deferred component holds no encoding to write (its value is"
                        + " encoded by its encode method)");
            throw new EncoderException("the open type value holds no encoding to write");
        }
        return encoding;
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

    /** The deepest nesting of open types that automatic decoding follows. */
    public static final int MAX_OPEN_TYPE_NESTING = 256;

    private static final ThreadLocal<int[]> NESTING = ThreadLocal.withInitial(() -> new int[1]);

    /** Decodes an open type's stored encoding (one whole value) as a value of the class of
     *  `type` (a fresh object of the governing type) through its PDU decoder; octets after
     *  the value or bad octets give a DecoderException. */
    public static AbstractData decode(BerCoder coder, byte[] encoding, BERDecodable type) throws DecoderException {
        if (type == null) throw new DecoderException("no type to decode the open type as");
        if (encoding == null) throw new DecoderException("the open type holds no encoding");
        int[] depth = NESTING.get();
        if (depth[0] >= MAX_OPEN_TYPE_NESTING)
            throw new DecoderException("open types nest deeper than " + MAX_OPEN_TYPE_NESTING + " levels");
        ++depth[0];
        try {
            DecoderInput input = coder.createAsideInput(encoding);
            int tag = input.decodeTagLength();
            Method pdu = type.getClass().getMethod("decode", BerCoder.class, DecoderInput.class, int.class);
            if (Modifier.isStatic(pdu.getModifiers()))
                throw new DecoderException("the type " + type.getClass().getName() + " has no BER decoder");
            AbstractData value = (AbstractData) pdu.invoke(type, coder, input, tag);
            if (input.position() != encoding.length)
                throw new DecoderException("the open type holds " + (encoding.length - input.position())
                        + " octets after the value of " + type.getClass().getName());
            return value;
        } catch (NoSuchMethodException e) {
            throw new DecoderException("the type " + type.getClass().getName() + " has no BER decoder");
        } catch (InvocationTargetException e) {
            throw DecoderException.wrapException(e.getCause());
        } catch (IllegalAccessException | ClassCastException e) {
            throw new DecoderException("the BER decoder of " + type.getClass().getName() + " cannot be called", e);
        } finally {
            --depth[0];
        }
    }
}
