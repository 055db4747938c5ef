// What the JSON and XER coders of the stored kinds do alike once they have read a value's text:
// keep an open type's or deferred component's octets as they stand, and hand a stored list's
// decoder its emptied storage.
package com.vyr.coders.walk;

import com.vyr.asn1.ByteStorage;
import com.vyr.asn1.HugeDeferredComponent;
import com.vyr.asn1.HugeOpenType;
import com.vyr.asn1.HugeSequenceOf;
import com.vyr.asn1.HugeSetOf;
import com.vyr.asn1.ObjectStorage;
import com.vyr.coders.DecoderException;

public final class StoredValues {
    private StoredValues() {
    }

    /** Throws when there is no stored open type to fill. */
    public static void requireOpenType(HugeOpenType value) throws DecoderException {
        if (value == null || value.getStorage() == null) throw new DecoderException("no stored open type to fill");
    }

    /** Throws when there is no deferred component to fill. */
    public static void requireDeferred(HugeDeferredComponent value) throws DecoderException {
        if (value == null) throw new DecoderException("no deferred component to fill");
    }

    /** The open type's storage holds `text` alone, and no decoded value. */
    public static void keepOpenType(HugeOpenType value, byte[] text) {
        value.getStorage().clear();
        value.getStorage().append(text, 0, text.length);
        value.setDecodedValue(null);
    }

    /** The deferred component holds `text` as its encoding, and no decoded value. */
    public static void keepDeferred(HugeDeferredComponent value, byte[] text) {
        value.setEncodedValue(new ByteStorage(text));
        value.setDecodedValue(null);
    }

    /** The storage of a list's elements, emptied, or a new one given to the list. */
    public static ObjectStorage elements(HugeSetOf list) throws DecoderException {
        if (list == null) throw new DecoderException("no stored list to fill");
        return list.emptiedStorage();
    }

    public static ObjectStorage elements(HugeSequenceOf list) throws DecoderException {
        if (list == null) throw new DecoderException("no stored list to fill");
        return list.emptiedStorage();
    }
}
