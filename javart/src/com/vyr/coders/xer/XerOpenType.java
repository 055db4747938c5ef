// Open types in XER: the value's encoding, when it has one, is XML text that is written as
// it stands; otherwise the decoded value encodes itself through its own XER methods.
// Decoded automatically, the stored text is read as the element of a value of the
// governing type.
package com.vyr.coders.xer;

import com.vyr.asn1.AbstractData;
import com.vyr.asn1.AbstractOpenType;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;

public final class XerOpenType {
    private XerOpenType() {
    }

    public static void encode(XerCoder coder, AbstractOpenType value, XerWriter sink) throws EncoderException {
        if (value == null) throw new EncoderException("an open type without a value");
        byte[] encoded = value.getEncodedValue();
        if (encoded != null) {
            sink.write(encoded);
            return;
        }
        AbstractData decoded = value.getDecodedValue();
        if (decoded == null) throw new EncoderException("an open type with neither an encoding nor a value");
        throw new EncoderException("the open type's value of " + decoded.getClass().getSimpleName()
                + " has no XER encoding; encode it first");
    }

    /** The deepest nesting of open types that automatic decoding follows. */
    public static final int MAX_OPEN_TYPE_NESTING = 256;

    private static final ThreadLocal<int[]> NESTING = ThreadLocal.withInitial(() -> new int[1]);

    /** Decodes an open type's stored text (one element) as a value of the class of `type` (a
     *  fresh object of the governing type) through its PDU decoder, with a coder of the same
     *  settings so that the reading of the enclosing value stays as it is; text after the
     *  element or bad text gives a DecoderException. */
    public static AbstractData decode(XerCoder coder, byte[] text, XERDecodable type) throws DecoderException {
        if (type == null) throw new DecoderException("no type to decode the open type as");
        int[] depth = NESTING.get();
        if (depth[0] >= MAX_OPEN_TYPE_NESTING)
            throw new DecoderException("open types nest deeper than " + MAX_OPEN_TYPE_NESTING + " levels");
        ++depth[0];
        try {
            XerCoder inner = new XerCoder(coder);
            XerReader source = inner.createAsideInput(text);
            String tag = inner.decodeStartTag(source);
            Method pdu = type.getClass().getMethod("decode", XerCoder.class, XerReader.class, String.class);
            if (Modifier.isStatic(pdu.getModifiers()))
                throw new DecoderException("the type " + type.getClass().getName() + " has no XER decoder");
            AbstractData value = (AbstractData) pdu.invoke(type, inner, source, tag);
            if (!source.atEnd())
                throw new DecoderException("the open type holds text after the element of " + type.getClass().getName());
            return value;
        } catch (NoSuchMethodException e) {
            throw new DecoderException("the type " + type.getClass().getName() + " has no XER decoder");
        } catch (InvocationTargetException e) {
            throw DecoderException.wrapException(e.getCause());
        } catch (IllegalAccessException | ClassCastException e) {
            throw new DecoderException("the XER decoder of " + type.getClass().getName() + " cannot be called", e);
        } finally {
            --depth[0];
        }
    }
}
