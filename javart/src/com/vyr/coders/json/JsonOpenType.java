// Open types in JSON: the value's encoding, when it has one, is JSON text written as it
// stands; under the automatic option a value held without one is written by its class's
// JSON encoder. Reading keeps the next value's text; decoded automatically, that text is
// read as a value of the governing type.
package com.vyr.coders.json;

import com.vyr.asn1.AbstractData;
import com.vyr.asn1.AbstractOpenType;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.charset.StandardCharsets;

public final class JsonOpenType {
    private JsonOpenType() {
    }

    public static void encode(JsonCoder coder, AbstractOpenType value, JsonWriter sink) throws EncoderException {
        if (value == null) throw new EncoderException("an open type without a value");
        byte[] encoded = value.getEncodedValue();
        AbstractData decoded = value.getDecodedValue();
        if (encoded == null && decoded != null && coder.getOption(com.vyr.coders.Coder.cAUTOMATIC_ENCDEC)) {
            encodeDecoded(coder, decoded, sink);
            return;
        }
        if (encoded == null) throw new EncoderException("an open type whose value has no JSON encoding; encode it first");
        sink.write(new String(encoded, StandardCharsets.UTF_8));
    }

    /** Writes a value by its class's JSON PDU encoder. */
    static void encodeDecoded(JsonCoder coder, AbstractData value, JsonWriter sink) throws EncoderException {
        Class<?> c = value.getClass();
        try {
            Method pdu = c.getMethod("encode", JsonCoder.class, JsonWriter.class);
            if (Modifier.isStatic(pdu.getModifiers())) throw new EncoderException("the type " + c.getName() + " has no JSON encoder");
            pdu.invoke(value, coder, sink);
        } catch (NoSuchMethodException e) {
            throw new EncoderException("the type " + c.getName() + " has no JSON encoder");
        } catch (InvocationTargetException e) {
            throw EncoderException.wrapException(e.getCause());
        } catch (IllegalAccessException | IllegalArgumentException e) {
            throw new EncoderException("the JSON encoder of " + c.getName() + " cannot be called", e);
        }
    }

    public static void decode(JsonCoder coder, JsonReader source, AbstractOpenType value) throws DecoderException {
        if (value == null) throw new DecoderException("no open type object to fill");
        value.setEncodedValue(coder.captureRawValue(source));
        value.setDecodedValue(null);
    }

    /** The deepest nesting of open types that automatic decoding follows. */
    public static final int MAX_OPEN_TYPE_NESTING = 256;

    private static final ThreadLocal<int[]> NESTING = ThreadLocal.withInitial(() -> new int[1]);

    /** Decodes an open type's stored text (one JSON value) as a value of the class of `type`
     *  (a fresh object of the governing type) through its PDU decoder, with a coder of the
     *  same settings so that the reading of the enclosing value stays as it is; text after
     *  the value or bad text gives a DecoderException. */
    public static AbstractData decode(JsonCoder coder, byte[] text, JSONDecodable type) throws DecoderException {
        if (type == null) throw new DecoderException("no type to decode the open type as");
        int[] depth = NESTING.get();
        if (depth[0] >= MAX_OPEN_TYPE_NESTING)
            throw new DecoderException("open types nest deeper than " + MAX_OPEN_TYPE_NESTING + " levels");
        ++depth[0];
        try {
            JsonCoder inner = new JsonCoder(coder);
            JsonReader source = inner.createAsideInput(text);
            Method pdu = type.getClass().getMethod("decode", JsonCoder.class, JsonReader.class);
            if (Modifier.isStatic(pdu.getModifiers()))
                throw new DecoderException("the type " + type.getClass().getName() + " has no JSON decoder");
            AbstractData value = (AbstractData) pdu.invoke(type, inner, source);
            if (!source.atEnd())
                throw new DecoderException("the open type holds text after the value of " + type.getClass().getName());
            return value;
        } catch (NoSuchMethodException e) {
            throw new DecoderException("the type " + type.getClass().getName() + " has no JSON decoder");
        } catch (InvocationTargetException e) {
            throw DecoderException.wrapException(e.getCause());
        } catch (IllegalAccessException | ClassCastException e) {
            throw new DecoderException("the JSON decoder of " + type.getClass().getName() + " cannot be called", e);
        } finally {
            --depth[0];
        }
    }
}
