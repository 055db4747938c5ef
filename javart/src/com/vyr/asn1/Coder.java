// A coder: encodes and decodes the values of one project under one encoding rule. The
// rule subclasses name the rule; the coding itself belongs to the generated classes and
// to later parts of this library.
package com.vyr.asn1;

import java.io.InputStream;
import java.io.OutputStream;

public abstract class Coder {
    private final ASN1Project project;

    protected Coder(ASN1Project project) {
        if (project == null) throw new IllegalArgumentException("a coder needs its project");
        this.project = project;
    }

    /** The project whose classes the coder codes. */
    public ASN1Project getProject() {
        return project;
    }

    private boolean definiteLength = true;

    /** Encodes constructed values with definite lengths (the default). */
    public void useDefiniteLengthEncoding() {
        definiteLength = true;
    }

    /** Encodes constructed values with indefinite lengths where the rule allows them. */
    public void useIndefiniteLengthEncoding() {
        definiteLength = false;
    }

    /** Whether constructed values get definite lengths. */
    public boolean usingDefiniteLengthEncoding() {
        return definiteLength;
    }

    /** The name of the coder's encoding rule ("BER", "PERAligned" ...). */
    public abstract String getRuleName();

    /** Encodes the value to the stream. */
    public void encode(AbstractData value, OutputStream sink) throws EncodeFailedException, EncodeNotSupportedException {
        throw new EncodeNotSupportedException(getRuleName() + " encoding is not available in this library build");
    }

    /** Decodes one value of the type of `prototype` from the stream. */
    public AbstractData decode(InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        throw new DecodeNotSupportedException(getRuleName() + " decoding is not available in this library build");
    }
}
