// The OER coder of open type values (X.696 clause 30): a length determinant and the stored
// encoding; decoded automatically, the octets as a value of the governing type.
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

    public static int encode(OerCoder coder, AbstractOpenType value, OutputBitStream sink) throws EncoderException {
        byte[] encoding = value.getEncodedValue();
        if (encoding == null) throw new EncoderException("the open type value holds no encoding to write");
        return coder.encodeOctets(encoding, -1, sink);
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
