// The DER encoder of open type values: the stored encoding, which must be one whole value.
package com.vyr.coders.der;

import com.vyr.asn1.AbstractOpenType;
import com.vyr.coders.EncoderException;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.BerOpenType;
import com.vyr.coders.ber.VYRRevOutputStream;

public final class DerOpenType {
    private DerOpenType() {
    }

    /** Writes the value's stored encoding in front of the output; returns its number of octets. */
    public static int encode(BerCoder coder, AbstractOpenType value, VYRRevOutputStream sink) throws EncoderException {
        return BerOpenType.encode(coder, value, sink);
    }

    /** The open type under the automatic option (see BerOpenType.encodeAutomatic). */
    public static int encodeAutomatic(BerCoder coder, AbstractOpenType value, VYRRevOutputStream sink)
            throws EncoderException {
        return BerOpenType.encodeAutomatic(coder, value, sink);
    }

    /** Writes the value's stored encoding under another identifier (see BerOpenType.encodeRetagged). */
    public static int encodeRetagged(BerCoder coder, AbstractOpenType value, VYRRevOutputStream sink, int identifier)
            throws EncoderException {
        return BerOpenType.encodeRetagged(coder, value, sink, identifier);
    }
}
