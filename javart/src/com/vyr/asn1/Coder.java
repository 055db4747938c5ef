// A coder: encodes and decodes the values of one project under one encoding rule. The
// rule subclasses run the coder methods of the generated classes (see GeneratedCoding);
// this class keeps what the application sets for every rule: whether open types and the
// contained values of contents constraints are coded automatically, and how constraints
// are checked. Each encode or decode call hands these settings to the primitive coder of
// the rule as the option word that the generated code asks with getOption.
package com.vyr.asn1;

import java.io.InputStream;
import java.io.OutputStream;

public abstract class Coder {
    private final ASN1Project project;

    // The application's settings, one bit each.
    private static final int AUTOMATIC_ENCODING = 0x1;
    private static final int AUTOMATIC_DECODING = 0x2;
    private static final int CONTAINED_ENCODING = 0x4;
    private static final int CONTAINED_DECODING = 0x8;
    private static final int ENCODER_CONSTRAINTS = 0x10;
    private static final int ENCODER_NO_CONSTRAINTS = 0x20;
    private static final int DECODER_CONSTRAINTS = 0x40;
    private static final int DECODER_NO_CONSTRAINTS = 0x80;

    private int settings;

    // The coder methods of the class that the last call encoded or decoded, kept for the next
    // call of the same class (immutable records, so threads that share the coder may race).
    GeneratedCoding.Bound lastEncoder;
    GeneratedCoding.Bound lastDecoder;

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

    // ---- automatic coding of open types ---------------------------------------------------

    /**
     * Open types whose governing type is known (a type constraint, or a component relation
     * whose information object the keys of the value select) are encoded from their decoded
     * values under this coder's rule, where they hold no encoding. Off until enabled.
     */
    public void enableAutomaticEncoding() {
        settings |= AUTOMATIC_ENCODING;
    }

    public void disableAutomaticEncoding() {
        settings &= ~AUTOMATIC_ENCODING;
    }

    public boolean isAutomaticEncodingEnabled() {
        return (settings & AUTOMATIC_ENCODING) != 0;
    }

    /**
     * Open types whose governing type is known are decoded into values of that type, which
     * the open type then holds in place of its octets. Off until enabled: the open type
     * keeps the octets received.
     */
    public void enableAutomaticDecoding() {
        settings |= AUTOMATIC_DECODING;
    }

    public void disableAutomaticDecoding() {
        settings &= ~AUTOMATIC_DECODING;
    }

    public boolean isAutomaticDecodingEnabled() {
        return (settings & AUTOMATIC_DECODING) != 0;
    }

    // ---- contained values of contents constraints (CONTAINING) ----------------------------

    /**
     * A BIT STRING or OCTET STRING with a contents constraint that holds a contained value
     * and no encoding is written with the contained value's encoding, under the rule that
     * ENCODED BY names or else this coder's. Off until enabled.
     */
    public void enableContainedValueEncoding() {
        settings |= CONTAINED_ENCODING;
    }

    public void disableContainedValueEncoding() {
        settings &= ~CONTAINED_ENCODING;
    }

    public boolean isContainedValueEncodingEnabled() {
        return (settings & CONTAINED_ENCODING) != 0;
    }

    /**
     * The contents of a BIT STRING or OCTET STRING with a contents constraint are decoded
     * into the contained value, which the string then holds in place of the octets. Off
     * until enabled: the string keeps the octets received.
     */
    public void enableContainedValueDecoding() {
        settings |= CONTAINED_DECODING;
    }

    public void disableContainedValueDecoding() {
        settings &= ~CONTAINED_DECODING;
    }

    public boolean isContainedValueDecodingEnabled() {
        return (settings & CONTAINED_DECODING) != 0;
    }

    // ---- constraints ------------------------------------------------------------------------

    /**
     * Every value is checked against the constraints of its type before it is encoded, by
     * the validate() methods that jalvern writes when -constraints is given explicitly; a
     * value that breaks one is not encoded (EncodeFailedException with the checker's
     * message). Without the option the classes have no validate() and nothing more is
     * checked. The checks that the coder methods make while they code (those that the rule
     * cannot encode otherwise, and the SIZE of a contents-constrained string) are made in
     * any case, unless disableEncoderConstraints() turns them off.
     */
    public void enableEncoderConstraints() {
        settings = (settings | ENCODER_CONSTRAINTS) & ~ENCODER_NO_CONSTRAINTS;
    }

    /** No constraint is checked while encoding: neither validate() nor the coder methods' own checks. */
    public void disableEncoderConstraints() {
        settings = (settings | ENCODER_NO_CONSTRAINTS) & ~ENCODER_CONSTRAINTS;
    }

    public boolean isEncoderConstraintsEnabled() {
        return (settings & ENCODER_CONSTRAINTS) != 0;
    }

    /**
     * Every decoded value is checked against the constraints of its type, as
     * enableEncoderConstraints() describes; a value that breaks one is refused with
     * DecodeFailedException.
     */
    public void enableDecoderConstraints() {
        settings = (settings | DECODER_CONSTRAINTS) & ~DECODER_NO_CONSTRAINTS;
    }

    /** No constraint is checked while decoding: neither validate() nor the coder methods' own checks. */
    public void disableDecoderConstraints() {
        settings = (settings | DECODER_NO_CONSTRAINTS) & ~DECODER_CONSTRAINTS;
    }

    public boolean isDecoderConstraintsEnabled() {
        return (settings & DECODER_CONSTRAINTS) != 0;
    }

    /** The option word of the primitive coder of one encode call (com.vyr.coders.Coder options). */
    protected final int encoderOptions() {
        int options = 0;
        if ((settings & AUTOMATIC_ENCODING) != 0) options |= com.vyr.coders.Coder.cAUTOMATIC_ENCDEC;
        if ((settings & CONTAINED_ENCODING) != 0) options |= com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE;
        if ((settings & ENCODER_NO_CONSTRAINTS) != 0) options |= com.vyr.coders.Coder.cNOCONSTRAIN;
        return options;
    }

    /** The option word of the primitive coder of one decode call. */
    protected final int decoderOptions() {
        int options = 0;
        if ((settings & AUTOMATIC_DECODING) != 0) options |= com.vyr.coders.Coder.cAUTOMATIC_ENCDEC;
        if ((settings & CONTAINED_DECODING) != 0) options |= com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE;
        if ((settings & DECODER_NO_CONSTRAINTS) != 0) options |= com.vyr.coders.Coder.cNOCONSTRAIN;
        return options;
    }

    /** Checks a value that is about to be encoded, when the encoder's constraints are enabled. */
    protected final void checkBeforeEncoding(AbstractData value) throws EncodeFailedException {
        if ((settings & ENCODER_CONSTRAINTS) == 0 || value == null) return;
        try {
            value.validate();
        } catch (ValidateFailedException e) {
            throw new EncodeFailedException(getRuleName() + " encoding refused: " + e.getMessage(), e);
        }
    }

    /** Checks a decoded value, when the decoder's constraints are enabled. */
    protected final AbstractData checkAfterDecoding(AbstractData value) throws DecodeFailedException {
        if ((settings & DECODER_CONSTRAINTS) == 0 || value == null) return value;
        try {
            value.validate();
        } catch (ValidateFailedException e) {
            throw new DecodeFailedException(getRuleName() + " decoded value refused: " + e.getMessage(), e);
        }
        return value;
    }

    /** The name of the coder's encoding rule ("BER", "PERAligned" ...). */
    public abstract String getRuleName();

    /** Encodes the value to the stream. */
    public void encode(AbstractData value, OutputStream sink) throws EncodeFailedException, EncodeNotSupportedException {
        throw new EncodeNotSupportedException("jalvern writes no " + getRuleName() + " coder methods: "
                                              + getRuleName() + " values are not encoded");
    }

    /** Decodes one value of the type of `prototype` from the stream. */
    public AbstractData decode(InputStream source, AbstractData prototype)
            throws DecodeFailedException, DecodeNotSupportedException {
        throw new DecodeNotSupportedException("jalvern writes no " + getRuleName() + " coder methods: "
                                              + getRuleName() + " values are not decoded");
    }
}
