// XER of the values kept in outside storage (the Huge classes of ValueInFile types): an
// OCTET STRING as hexadecimal digits, a BIT STRING as the characters 0 and 1, a character
// string as its text, and an open type or a deferred component as the XML text of its value
// as it was read. The decoders fill the value object in place; the storage of a list, and
// the number of bits of a BIT STRING, which the value classes keep to themselves, are set
// here for them.
package com.vyr.coders.xer;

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

public final class XerStorage {
    private XerStorage() {
    }

    private static byte[] octets(HugeBinaryString value) throws EncoderException {
        if (value == null || value.getStorage() == null) throw new EncoderException("a stored value without its storage");
        return value.getStorage().toByteArray();
    }

    public static void encodeOctets(XerCoder coder, HugeBinaryString value, XerWriter sink) throws EncoderException {
        coder.encodeOctetString(octets(value), sink);
    }

    public static void encodeBits(XerCoder coder, HugeBitString value, XerWriter sink) throws EncoderException {
        byte[] octets = octets(value);
        long bits = value.getSize();
        if (bits > Integer.MAX_VALUE) throw new EncoderException("a BIT STRING of " + bits + " bits is too long for XER here");
        coder.encodeBits(octets, (int) bits, sink);
    }

    public static void encodeString(XerCoder coder, HugeString value, XerWriter sink) throws EncoderException {
        if (value == null || value.getStorage() == null) throw new EncoderException("a stored string without its storage");
        coder.encodeString(value.getStorage().toString(), sink);
    }

    /** The XML text kept for an open type, as it stands. */
    public static void encodeOpenType(XerCoder coder, HugeOpenType value, XerWriter sink) throws EncoderException {
        if (value == null) throw new EncoderException("an open type without a value");
        byte[] text = value.getStorage() != null ? value.getStorage().toByteArray() : new byte[0];
        if (text.length == 0 && value.getDecodedValue() != null)
            throw new EncoderException("the open type's value of " + value.getDecodedValue().getClass().getSimpleName()
                    + " has no XER text in its storage; encode it first");
        sink.write(text);
    }

    /** The XML text kept for a deferred component, as it stands. */
    public static void encodeDeferred(XerCoder coder, HugeDeferredComponent value, XerWriter sink)
            throws EncoderException {
        if (value == null || value.getEncodedValue() == null)
            throw new EncoderException("a deferred component without its XER text");
        sink.write(value.getEncodedValue().toByteArray());
    }

    public static void decodeOctets(XerCoder coder, XerReader source, HugeBinaryString value) throws DecoderException {
        if (value == null || value.getStorage() == null) throw new DecoderException("no stored value to fill");
        byte[] octets = coder.decodeOctetString(source);
        value.getStorage().clear();
        value.getStorage().append(octets, 0, octets.length);
    }

    public static void decodeBits(XerCoder coder, XerReader source, HugeBitString value) throws DecoderException {
        if (value == null || value.getStorage() == null) throw new DecoderException("no stored value to fill");
        com.vyr.asn1.BitString bits = coder.decodeBitString(source);
        value.setValue(bits.byteArrayValue(), bits.getSize());
    }

    public static void decodeString(XerCoder coder, XerReader source, HugeString value) throws DecoderException {
        if (value == null || value.getStorage() == null) throw new DecoderException("no stored string to fill");
        String text = coder.getString(source);
        value.getStorage().clear();
        value.getStorage().append(text);
    }

    /** The contents of the open type's element as they stand, kept in the storage. */
    public static void decodeOpenType(XerCoder coder, XerReader source, HugeOpenType value) throws DecoderException {
        StoredValues.requireOpenType(value);
        StoredValues.keepOpenType(value, coder.decodeAnyOpenType(source));
    }

    public static void decodeDeferred(XerCoder coder, XerReader source, HugeDeferredComponent value)
            throws DecoderException {
        StoredValues.requireDeferred(value);
        StoredValues.keepDeferred(value, coder.decodeAnyOpenType(source));
    }

    /** The storage of a list's elements, emptied, or a new one given to the list. */
    public static ObjectStorage elements(HugeSetOf list) throws DecoderException {
        return StoredValues.elements(list);
    }

    public static ObjectStorage elements(HugeSequenceOf list) throws DecoderException {
        return StoredValues.elements(list);
    }
}
