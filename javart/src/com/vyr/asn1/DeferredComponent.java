// A component whose decoding is deferred (the DeferDecoding directive): its encoding is
// kept until the application asks for the value, and a value set by the application is
// encoded on request.
package com.vyr.asn1;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;

public class DeferredComponent extends AbstractOpenType {
    public DeferredComponent() {
    }

    public DeferredComponent(byte[] encoded) {
        super(encoded);
    }

    public DeferredComponent(AbstractData decoded) {
        super(decoded);
    }

    /** Decodes the kept encoding with the coder into a value of the prototype's type and keeps it. */
    public void decode(Coder coder, AbstractData prototype) throws DecodeNotSupportedException, DecodeFailedException {
        if (mEncoded == null) throw new DecodeFailedException("the deferred component holds no encoding");
        mDecodedValue = coder.decode(new ByteArrayInputStream(mEncoded), prototype);
    }

    /** Encodes the kept value with the coder and keeps the encoding. */
    public void encode(Coder coder) throws EncodeNotSupportedException, EncodeFailedException {
        if (mDecodedValue == null) throw new EncodeFailedException("the deferred component holds no value");
        ByteArrayOutputStream sink = new ByteArrayOutputStream();
        coder.encode(mDecodedValue, sink);
        mEncoded = sink.toByteArray();
    }
}
