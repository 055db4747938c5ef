// JSON of the values kept in outside storage (the Huge classes of ValueInFile types), in the
// forms of their ordinary kinds: an OCTET STRING as a string of hexadecimal digits, a BIT
// STRING as that string alone under a fixed size or as the object of "value" and "length",
// a character string as its text, and an open type or a deferred component as the JSON text
// of its value as it was read. The decoders fill the value object in place; the storage of
// a list, which the list classes keep to themselves, is set here for them.
package com.vyr.coders.json;

import com.vyr.asn1.BitString;
import com.vyr.asn1.HugeBinaryString;
import com.vyr.asn1.HugeBitString;
import com.vyr.asn1.HugeDeferredComponent;
import com.vyr.asn1.HugeOpenType;
import com.vyr.asn1.HugeSequenceOf;
import com.vyr.asn1.HugeSetOf;
import com.vyr.asn1.HugeString;
import com.vyr.asn1.ObjectStorage;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.walk.StoredValues;
import java.nio.charset.StandardCharsets;

public final class JsonStorage {
    private JsonStorage() {
    }

    private static byte[] octets(HugeBinaryString value) throws EncoderException {
        if (value == null || value.getStorage() == null) throw new EncoderException("a stored value without its storage");
        return value.getStorage().toByteArray();
    }

    public static void encodeOctets(JsonCoder coder, HugeBinaryString value, JsonWriter sink) throws EncoderException {
        coder.encodeOctetString(octets(value), sink);
    }

    /** The bits of the value; `fixedSize` is the size of a fixed-size type, else -1. */
    public static void encodeBits(JsonCoder coder, HugeBitString value, int fixedSize, JsonWriter sink)
            throws EncoderException {
        byte[] octets = octets(value);
        long bits = value.getSize();
        if (bits < 0 || bits > (long) octets.length * 8)
            throw new EncoderException(bits + " significant bits do not fit " + octets.length + " octets");
        if (bits > Integer.MAX_VALUE) throw new EncoderException("a BIT STRING of " + bits + " bits is too long for JSON here");
        coder.encodeBitString(octets, (int) bits, fixedSize, sink);
    }

    /** The text of a character string; `eightBit` for the types whose characters are octets. */
    public static void encodeString(JsonCoder coder, HugeString value, boolean eightBit, JsonWriter sink)
            throws EncoderException {
        if (value == null || value.getStorage() == null) throw new EncoderException("a stored string without its storage");
        String text = value.getStorage().toString();
        if (eightBit)
            sink.encodeOctetString(text);
        else
            coder.encodeString(text, sink);
    }

    private static void writeKept(byte[] text, String what, JsonWriter sink) throws EncoderException {
        if (text == null || text.length == 0) throw new EncoderException(what + " without its JSON text");
        sink.write(new String(text, StandardCharsets.UTF_8));
    }

    /** The JSON text kept for an open type, as it stands. */
    public static void encodeOpenType(JsonCoder coder, HugeOpenType value, JsonWriter sink) throws EncoderException {
        if (value == null) throw new EncoderException("an open type without a value");
        byte[] text = value.getStorage() != null ? value.getStorage().toByteArray() : new byte[0];
        if (text.length == 0 && value.getDecodedValue() != null)
            throw new EncoderException("the open type's value of " + value.getDecodedValue().getClass().getSimpleName()
                    + " has no JSON text in its storage; encode it first");
        writeKept(text, "an open type", sink);
    }

    /** The JSON text kept for a deferred component, as it stands. */
    public static void encodeDeferred(JsonCoder coder, HugeDeferredComponent value, JsonWriter sink)
            throws EncoderException {
        if (value == null || value.getEncodedValue() == null)
            throw new EncoderException("a deferred component without its JSON text");
        writeKept(value.getEncodedValue().toByteArray(), "a deferred component", sink);
    }

    public static void decodeOctets(JsonCoder coder, JsonReader source, HugeBinaryString value) throws DecoderException {
        if (value == null || value.getStorage() == null) throw new DecoderException("no stored value to fill");
        byte[] octets = coder.decodeOctetString(source);
        value.getStorage().clear();
        value.getStorage().append(octets, 0, octets.length);
    }

    public static void decodeBits(JsonCoder coder, JsonReader source, int fixedSize, HugeBitString value)
            throws DecoderException {
        if (value == null || value.getStorage() == null) throw new DecoderException("no stored value to fill");
        BitString bits = coder.decodeBitString(fixedSize, source);
        value.setValue(bits.byteArrayValue(), bits.getSize());
    }

    public static void decodeString(JsonCoder coder, JsonReader source, boolean eightBit, HugeString value)
            throws DecoderException {
        if (value == null || value.getStorage() == null) throw new DecoderException("no stored string to fill");
        String text = eightBit ? coder.decodeString8(source) : coder.decodeString(source);
        value.getStorage().clear();
        value.getStorage().append(text);
    }

    /** The text of the next value as it stands, kept in the open type's storage. */
    public static void decodeOpenType(JsonCoder coder, JsonReader source, HugeOpenType value) throws DecoderException {
        StoredValues.requireOpenType(value);
        StoredValues.keepOpenType(value, coder.captureRawValue(source));
    }

    public static void decodeDeferred(JsonCoder coder, JsonReader source, HugeDeferredComponent value)
            throws DecoderException {
        StoredValues.requireDeferred(value);
        StoredValues.keepDeferred(value, coder.captureRawValue(source));
    }

    /** The storage of a list's elements, emptied, or a new one given to the list. */
    public static ObjectStorage elements(HugeSetOf list) throws DecoderException {
        return StoredValues.elements(list);
    }

    public static ObjectStorage elements(HugeSequenceOf list) throws DecoderException {
        return StoredValues.elements(list);
    }
}
