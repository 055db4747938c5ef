// The OER coder of open type values (X.696 clause 30): a length determinant and the stored
// encoding, or under the automatic option the encoding of a value held without one;
// decoded automatically, the octets as a value of the governing type.
package com.vyr.coders.oer;

import com.vyr.asn1.AbstractData;
import com.vyr.asn1.AbstractOpenType;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;

public final class OerOpenType {
    private OerOpenType() {
    }

    /**
     * Writes the open type: its stored encoding, or, when it holds a decoded value and no
     * encoding and the coder's automatic option is on, the complete encoding of that value
     * by its class's OER PDU encoder. Returns the bits written.
     */
    public static int encode(OerCoder coder, AbstractOpenType value, OutputBitStream sink) throws EncoderException {
        if (value == null) throw new EncoderException("an open type without a value");
        byte[] encoding = value.getEncodedValue();
        if (encoding == null && value.getDecodedValue() != null && coder.getOption(com.vyr.coders.Coder.cAUTOMATIC_ENCDEC))
            encoding = encodeDecoded(coder, value.getDecodedValue());
        if (encoding == null) throw new EncoderException("the open type value holds no encoding to write");
        return coder.encodeOctets(encoding, -1, sink);
    }

    /** The complete encoding of a value by its class's OER PDU encoder, in an output of its own. */
    static byte[] encodeDecoded(OerCoder coder, AbstractData value) throws EncoderException {
        Class<?> c = value.getClass();
        OutputBitStream nested = coder.createAsideOutput();
        try {
            Method pdu = c.getMethod("encode", OerCoder.class, OutputBitStream.class);
            if (Modifier.isStatic(pdu.getModifiers())) throw new EncoderException("the type " + c.getName() + " has no OER encoder");
            pdu.invoke(value, coder, nested);
        } catch (NoSuchMethodException e) {
            throw new EncoderException("the type " + c.getName() + " has no OER encoder");
        } catch (InvocationTargetException e) {
            throw EncoderException.wrapException(e.getCause());
        } catch (IllegalAccessException | IllegalArgumentException e) {
            throw new EncoderException("the OER encoder of " + c.getName() + " cannot be called", e);
        }
        return nested.toByteArray();
    }

    /** Decodes the open type's octets as a value of the class of `type` (a fresh object of the
     *  governing type) through its PDU decoder; bad octets give a DecoderException. */
    public static AbstractData decode(OerCoder coder, InputBitStream source, OERDecodable type) throws DecoderException {
        if (type == null) throw new DecoderException("no type to decode the open type as");
        byte[] octets = coder.decodeOctets(source, -1);
        coder.enterOpenType();
        try {
            Method pdu = type.getClass().getMethod("decode", OerCoder.class, InputBitStream.class);
            if (Modifier.isStatic(pdu.getModifiers()))
                throw new DecoderException("the type " + type.getClass().getName() + " has no OER decoder");
            return (AbstractData) pdu.invoke(type, coder, new InputBitStream(octets));
        } catch (NoSuchMethodException e) {
            throw new DecoderException("the type " + type.getClass().getName() + " has no OER decoder");
        } catch (InvocationTargetException e) {
            throw DecoderException.wrapException(e.getCause());
        } catch (IllegalAccessException | ClassCastException e) {
            throw new DecoderException("the OER decoder of " + type.getClass().getName() + " cannot be called", e);
        } finally {
            coder.leaveOpenType();
        }
    }
}
