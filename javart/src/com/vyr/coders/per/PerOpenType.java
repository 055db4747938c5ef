// The PER encoder and decoder of open type values (X.691 11.2): the complete encoding of the
// value as octets after a general length determinant (fragmented from 16K octets on). A value
// held decoded is decoded from those octets through its class's own PER decoder.
package com.vyr.coders.per;

import com.vyr.asn1.AbstractData;
import com.vyr.asn1.AbstractOpenType;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;

public final class PerOpenType {
    private PerOpenType() {
    }

    /** The stored encoding of the value. */
    public static int encode(PerCoder coder, AbstractOpenType value, OutputBitStream sink) throws EncoderException {
        if (value == null) throw new EncoderException("no open type value to encode");
        byte[] encoding = value.getEncodedValue();
        if (encoding == null) throw new EncoderException("the open type value holds no encoding to write");
        return encode(coder, encoding, sink);
    }

    /** A complete encoding given as octets (an empty one goes out as one zero octet). */
    public static int encode(PerCoder coder, byte[] encoding, OutputBitStream sink) throws EncoderException {
        if (encoding == null) throw new EncoderException("the open type value holds no encoding to write");
        return coder.encodeOctetsFragmented(encoding.length == 0 ? new byte[1] : encoding, sink);
    }

    /**
     * A decoded value written as an open type: its complete encoding (X.691 11.1), made by
     * its class's own PER encoder in a nested stream, goes out as the length determinant and
     * octets of the open-type field. Returns the bits written to `sink`.
     */
    public static int encodeDecoded(PerCoder coder, AbstractData value, OutputBitStream sink) throws EncoderException {
        if (value == null) throw new EncoderException("no open type value to encode");
        OutputBitStream nested = coder.createNestedStream(sink);
        int bits = encodeAs(coder, value, nested);
        return bits + coder.completeWrappedEncoding(nested);
    }

    /** Calls the value's PDU encoder, else its class's static value encoder. */
    static int encodeAs(PerCoder coder, AbstractData value, OutputBitStream sink) throws EncoderException {
        Class<?> c = value.getClass();
        try {
            try {
                Method pdu = c.getMethod("encode", PerCoder.class, OutputBitStream.class);
                if (!Modifier.isStatic(pdu.getModifiers()) && pdu.getReturnType() == int.class)
                    return (Integer) pdu.invoke(value, coder, sink);
            } catch (NoSuchMethodException e) {
                // no PDU encoder: the value encoder below
            }
            for (Method m : c.getMethods()) {
                Class<?>[] p = m.getParameterTypes();
                if (m.getName().equals("encodeValue") && Modifier.isStatic(m.getModifiers()) && p.length == 3
                        && p[0] == PerCoder.class && p[1] == OutputBitStream.class && p[2].isInstance(value))
                    return (Integer) m.invoke(null, coder, sink, value);
            }
        } catch (InvocationTargetException e) {
            throw EncoderException.wrapException(e.getCause());
        } catch (IllegalAccessException | ClassCastException e) {
            throw new EncoderException("the PER encoder of " + c.getName() + " cannot be called", e);
        }
        throw new EncoderException("the type " + c.getName() + " has no PER encoder");
    }

    /** The octets of an open type; `ub` is unused by the general length (-1). */
    public static byte[] decode(PerCoder coder, InputBitStream source, int ub) throws DecoderException {
        return coder.decodeOctetsFragmented(source);
    }

    /** Decodes the open type's octets as a value of the class of `type` (a fresh object of the
     *  governing type); bad octets give a DecoderException. */
    public static AbstractData decode(PerCoder coder, InputBitStream source, PERDecodable type) throws DecoderException {
        if (type == null) throw new DecoderException("no type to decode the open type as");
        byte[] octets = coder.decodeOctetsFragmented(source);
        coder.enterNesting();
        try {
            return decodeAs(coder, new InputBitStream(octets), type);
        } finally {
            coder.leaveNesting();
        }
    }

    /** Calls the class's PDU decoder, else its static value decoder. */
    static AbstractData decodeAs(PerCoder coder, InputBitStream source, PERDecodable type) throws DecoderException {
        Class<?> c = type.getClass();
        try {
            try {
                Method pdu = c.getMethod("decode", PerCoder.class, InputBitStream.class);
                if (!Modifier.isStatic(pdu.getModifiers())) return (AbstractData) pdu.invoke(type, coder, source);
            } catch (NoSuchMethodException e) {
                // no PDU decoder: the value decoder below
            }
            for (Method m : c.getMethods()) {
                Class<?>[] p = m.getParameterTypes();
                if (m.getName().equals("decodeValue") && Modifier.isStatic(m.getModifiers()) && p.length == 3
                        && p[0] == PerCoder.class && p[1] == InputBitStream.class && p[2].isInstance(type))
                    return (AbstractData) m.invoke(null, coder, source, type);
            }
        } catch (InvocationTargetException e) {
            throw DecoderException.wrapException(e.getCause());
        } catch (IllegalAccessException | ClassCastException e) {
            throw new DecoderException("the PER decoder of " + c.getName() + " cannot be called", e);
        }
        throw new DecoderException("the type " + c.getName() + " has no PER decoder");
    }
}
