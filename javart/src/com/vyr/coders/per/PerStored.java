// The PER pieces of values kept in outside storage (the Huge classes): their octets,
// characters and bits go out in the forms of OCTET STRING, the character strings, BIT STRING
// and open types (X.691 17, 30, 16, 11.2), written by the helpers of those kinds, and what
// those helpers read back is stored into the value's storage.
package com.vyr.coders.per;

import com.vyr.asn1.BitString;
import com.vyr.asn1.ByteStorage;
import com.vyr.asn1.CharStorage;
import com.vyr.asn1.HugeBinaryString;
import com.vyr.asn1.HugeBitString;
import com.vyr.asn1.HugeOpenType;
import com.vyr.asn1.HugeString;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;

public final class PerStored {
    private PerStored() {
    }

    /** The octets of an OCTET STRING or BIT STRING value. */
    public static byte[] octets(HugeBinaryString value) throws EncoderException {
        if (value == null || value.getStorage() == null) throw new EncoderException("no stored value to encode");
        return value.getStorage().toByteArray();
    }

    /** The significant bits of a BIT STRING value; a PER length counts at most 2^31-1 of them. */
    public static int bits(HugeBitString value) throws EncoderException {
        if (value == null || value.getStorage() == null) throw new EncoderException("no stored value to encode");
        long size = value.getSize();
        if (size < 0 || size > value.getStorage().size() * 8)
            throw new EncoderException(size + " significant bits do not fit " + value.getStorage().size() + " octets");
        if (size > Integer.MAX_VALUE) throw new EncoderException("a BIT STRING of " + size + " bits is too long to encode");
        return (int) size;
    }

    /** The characters of a character string value. */
    public static String text(HugeString value) throws EncoderException {
        if (value == null || value.getStorage() == null) throw new EncoderException("no stored value to encode");
        return value.getStorage().toString();
    }

    /** The stored encoding of an open type; a value held only decoded has none to write. */
    public static byte[] encoding(HugeOpenType value) throws EncoderException {
        if (value == null || value.getStorage() == null) throw new EncoderException("no stored value to encode");
        if (value.getStorage().size() == 0 && value.getDecodedValue() != null)
            throw new EncoderException("the open type value holds no encoding to write");
        return value.getStorage().toByteArray();
    }

    private static void check(Object value) throws DecoderException {
        if (value == null) throw new DecoderException("no stored value to decode into");
    }

    /** Octets read into the value's storage (an OCTET STRING, or an open type's encoding). */
    public static void store(HugeBinaryString value, byte[] octets) throws DecoderException {
        check(value);
        ByteStorage storage = value.getStorage();
        storage.clear();
        storage.append(octets, 0, octets.length);
        if (value instanceof HugeOpenType) ((HugeOpenType) value).setDecodedValue(null);
    }

    /** Characters read into the value's storage. */
    public static void store(HugeString value, String text) throws DecoderException {
        check(value);
        CharStorage storage = value.getStorage();
        storage.clear();
        storage.append(text);
    }

    /** Bits read into the value's storage, with their number. */
    public static void store(HugeBitString value, BitString bits) throws DecoderException {
        check(value);
        value.setValue(bits.byteArrayValue(), bits.getSize());
    }
}
