// Fills a BIT STRING object in place with the bits of another: the octets through the
// public setter, the number of significant bits through the field that the value class
// keeps for it and offers no setter of.
package com.vyr.coders.json;

import com.vyr.asn1.BitString;
import com.vyr.coders.DecoderException;
import java.lang.reflect.Field;

final class BitStrings {
    private BitStrings() {
    }

    static void assign(BitString target, BitString bits) throws DecoderException {
        try {
            Field size = BitString.class.getDeclaredField("mSigBits");
            size.setAccessible(true);
            target.setValue(bits.byteArrayValue());
            size.setInt(target, bits.getSize());
        } catch (ReflectiveOperationException | RuntimeException e) {
            throw new DecoderException("the BIT STRING object cannot be filled: " + e);
        }
    }
}
