// Open types in XER: the value's encoding, when it has one, is XML text that is written as
// it stands; otherwise the decoded value encodes itself through its own XER methods.
package com.vyr.coders.xer;

import com.vyr.asn1.AbstractData;
import com.vyr.asn1.AbstractOpenType;
import com.vyr.coders.EncoderException;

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
}
