// The BER and DER coding of EMBEDDED PDV and CHARACTER STRING values (X.690 8.19, 8.23):
// the contents of their associated SEQUENCE types, which are automatically tagged:
//   identification [0] CHOICE {            -- explicit: A0 around the alternative
//       syntaxes [0] SEQUENCE { abstract [0] OID, transfer [1] OID },
//       syntax [1] OID, presentation-context-id [2] INTEGER,
//       context-negotiation [3] SEQUENCE { presentation-context-id [0] INTEGER,
//                                          transfer-syntax [1] OID },
//       transfer-syntax [4] OID, fixed [5] NULL },
//   data-value-descriptor [1] ObjectDescriptor OPTIONAL,
//   data-value [2] OCTET STRING             -- string-value for CHARACTER STRING
// The encoders write the contents backwards and return their length; the caller writes
// the value's own tags (UNIVERSAL 11 or 29, or those of a tagged type). The decoders read
// the contents of the value whose identifier and length were read last, in definite or
// indefinite form. BER and DER give the same octets: the components are in a fixed order
// and every length is definite.
package com.vyr.coders.ber;

import com.vyr.asn1.AbstractData;
import com.vyr.asn1.EmbeddedPDV;
import com.vyr.asn1.EmbeddedPDV.Identification;
import com.vyr.asn1.INTEGER;
import com.vyr.asn1.Null;
import com.vyr.asn1.ObjectDescriptor;
import com.vyr.asn1.ObjectIdentifier;
import com.vyr.asn1.OctetString;
import com.vyr.asn1.UnrestrCharacterString;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.util.ExceptionDescriptor;

public final class BerEmbeddedPDV {
    private BerEmbeddedPDV() {
    }

    public static int encode(BerCoder coder, EmbeddedPDV value, EncoderOutput sink) throws EncoderException {
        if (value == null) throw new EncoderException(ExceptionDescriptor._field_omit, null, "EMBEDDED PDV");
        return encodeContents(coder, value.identification, value.data_value_descriptor, value.data_value,
                              "data-value", sink);
    }

    public static int encode(BerCoder coder, UnrestrCharacterString value, EncoderOutput sink) throws EncoderException {
        if (value == null) throw new EncoderException(ExceptionDescriptor._field_omit, null, "CHARACTER STRING");
        return encodeContents(coder, value.identification, value.data_value_descriptor, value.string_value,
                              "string-value", sink);
    }

    public static void decode(BerCoder coder, EmbeddedPDV value, DecoderInput source) throws DecoderException {
        Parts parts = decodeContents(coder, source, "data-value");
        value.identification = parts.identification;
        value.data_value_descriptor = parts.descriptor;
        value.data_value = parts.value;
    }

    public static void decode(BerCoder coder, UnrestrCharacterString value, DecoderInput source) throws DecoderException {
        Parts parts = decodeContents(coder, source, "string-value");
        value.identification = parts.identification;
        value.data_value_descriptor = parts.descriptor;
        value.string_value = parts.value;
    }

    private static EncoderException missing(String component) {
        return new EncoderException(ExceptionDescriptor._field_omit, null, component);
    }

    private static int encodeContents(BerCoder coder, Identification identification, ObjectDescriptor descriptor,
                                      OctetString value, String valueName, EncoderOutput sink) throws EncoderException {
        if (value == null) throw missing(valueName);
        if (identification == null) throw missing("identification");
        int length = sink.encodeLengthTag(sink.write(value.byteArrayValue()), 0x82);
        if (descriptor != null) length += sink.encodeLengthTag(coder.encodeString1(descriptor, sink), 0x81);
        length += sink.encodeLengthTag(encodeIdentification(coder, identification, sink), 0xA0);
        return length;
    }

    // The chosen alternative with its tag.
    private static int encodeIdentification(BerCoder coder, Identification identification, EncoderOutput sink)
            throws EncoderException {
        AbstractData chosen = identification.getChosenValue();
        if (chosen == null) throw new EncoderException(ExceptionDescriptor._bad_choice, null, "identification");
        switch (identification.getChosenFlag()) {
        case Identification.syntaxes_chosen: {
            Identification.Syntaxes syntaxes = (Identification.Syntaxes) chosen;
            if (syntaxes.transfer == null) throw missing("transfer");
            if (syntaxes._abstract == null) throw missing("abstract");
            int length = sink.encodeLengthTag(coder.encodeObjectIdentifier(syntaxes.transfer, sink), 0x81);
            length += sink.encodeLengthTag(coder.encodeObjectIdentifier(syntaxes._abstract, sink), 0x80);
            return sink.encodeLengthTag(length, 0xA0);
        }
        case Identification.syntax_chosen:
            return sink.encodeLengthTag(coder.encodeObjectIdentifier((ObjectIdentifier) chosen, sink), 0x81);
        case Identification.presentation_context_id_chosen:
            return sink.encodeLengthTag(coder.encodeInteger((INTEGER) chosen, sink), 0x82);
        case Identification.context_negotiation_chosen: {
            Identification.Context_negotiation negotiation = (Identification.Context_negotiation) chosen;
            if (negotiation.transfer_syntax == null) throw missing("transfer-syntax");
            if (negotiation.presentation_context_id == null) throw missing("presentation-context-id");
            int length = sink.encodeLengthTag(coder.encodeObjectIdentifier(negotiation.transfer_syntax, sink), 0x81);
            length += sink.encodeLengthTag(coder.encodeInteger(negotiation.presentation_context_id, sink), 0x80);
            return sink.encodeLengthTag(length, 0xA3);
        }
        case Identification.transfer_syntax_chosen:
            return sink.encodeLengthTag(coder.encodeObjectIdentifier((ObjectIdentifier) chosen, sink), 0x84);
        case Identification.fixed_chosen:
            return sink.encodeLengthTag(0, 0x85);
        default:
            throw new EncoderException(ExceptionDescriptor._bad_choice, null, "identification");
        }
    }

    private static final class Parts {
        Identification identification;
        ObjectDescriptor descriptor;
        OctetString value;
    }

    // The components of the constructed value whose identifier and length were read last
    // (also read by the EXTERNAL coder).
    static final class Contents {
        private final DecoderInput source;
        private final int total;
        private final int end;

        Contents(DecoderInput source) throws DecoderException {
            if ((source.mTagFirstOctet & 0x20) == 0)
                throw new DecoderException(ExceptionDescriptor._inval_enc, null, "a SEQUENCE in primitive form");
            this.source = source;
            total = source.mLength;
            end = total < 0 ? Integer.MAX_VALUE : source.position() + total;
        }

        // The identifier of the next component, 0 for an end-of-contents, -1 at the end of
        // a definite length.
        int next() throws DecoderException {
            return source.position() < end ? source.decodeTagLength() : -1;
        }

        // After the last component: the end-of-contents of an indefinite length, or the
        // end of a definite one exactly.
        void finish(int tag) throws DecoderException {
            if (tag == 0) {
                if (total >= 0 || source.mLength != 0)
                    throw new DecoderException(ExceptionDescriptor._non_std_eoc, null);
            } else if (tag != -1) {
                throw new DecoderException(ExceptionDescriptor._unknown_field, null, source.formatTag(tag));
            } else if (source.position() != end) {
                throw new DecoderException(ExceptionDescriptor._inconsis_len, null);
            }
        }
    }

    private static DecoderException omitted(String component) {
        return new DecoderException(ExceptionDescriptor._field_omit, null, component);
    }

    static ObjectIdentifier oid(BerCoder coder, DecoderInput source) throws DecoderException {
        if ((source.mTagFirstOctet & 0x20) != 0)
            throw new DecoderException(ExceptionDescriptor._inval_enc, null, "an OBJECT IDENTIFIER in constructed form");
        return new ObjectIdentifier(coder.decodeObjectIdentifier(source));
    }

    static INTEGER integer(DecoderInput source) throws DecoderException {
        if ((source.mTagFirstOctet & 0x20) != 0)
            throw new DecoderException(ExceptionDescriptor._inval_enc, null, "an INTEGER in constructed form");
        return new INTEGER(source.decodeLong());
    }

    private static Parts decodeContents(BerCoder coder, DecoderInput source, String valueName) throws DecoderException {
        Contents contents = new Contents(source);
        Parts parts = new Parts();
        int tag = contents.next();
        if (tag != 0xA0) throw omitted("identification");
        parts.identification = decodeIdentification(coder, source);
        tag = contents.next();
        if (tag == 0x81 || tag == 0xA1) {
            parts.descriptor = new ObjectDescriptor(coder.decodeChars(source));
            tag = contents.next();
        }
        if (tag != 0x82 && tag != 0xA2) {
            if (tag == 0x81 || tag == 0xA0 || tag == 0xA1)
                throw new DecoderException(ExceptionDescriptor._field_repeat, null, tag == 0xA0 ? "identification"
                                                                                              : "data-value-descriptor");
            throw omitted(valueName);
        }
        parts.value = new OctetString(coder.decodeOctetString(source));
        contents.finish(contents.next());
        return parts;
    }

    // The [0] of the identification holds the chosen alternative alone.
    private static Identification decodeIdentification(BerCoder coder, DecoderInput source) throws DecoderException {
        Contents outer = new Contents(source);
        int tag = outer.next();
        Identification identification = new Identification();
        switch (tag) {
        case 0xA0: {
            Contents inner = new Contents(source);
            if (inner.next() != 0x80) throw omitted("abstract");
            ObjectIdentifier abstractSyntax = oid(coder, source);
            if (inner.next() != 0x81) throw omitted("transfer");
            ObjectIdentifier transferSyntax = oid(coder, source);
            inner.finish(inner.next());
            identification.setChosenValue(Identification.syntaxes_chosen,
                                          new Identification.Syntaxes(abstractSyntax, transferSyntax));
            break;
        }
        case 0x81:
            identification.setChosenValue(Identification.syntax_chosen, oid(coder, source));
            break;
        case 0x82:
            identification.setChosenValue(Identification.presentation_context_id_chosen, integer(source));
            break;
        case 0xA3: {
            Contents inner = new Contents(source);
            if (inner.next() != 0x80) throw omitted("presentation-context-id");
            INTEGER id = integer(source);
            if (inner.next() != 0x81) throw omitted("transfer-syntax");
            ObjectIdentifier transferSyntax = oid(coder, source);
            inner.finish(inner.next());
            identification.setChosenValue(Identification.context_negotiation_chosen,
                                          new Identification.Context_negotiation(id, transferSyntax));
            break;
        }
        case 0x84:
            identification.setChosenValue(Identification.transfer_syntax_chosen, oid(coder, source));
            break;
        case 0x85:
            source.checkNull();
            identification.setChosenValue(Identification.fixed_chosen, new Null());
            break;
        default:
            throw new DecoderException(ExceptionDescriptor._bad_choice, null, "identification");
        }
        outer.finish(outer.next());
        return identification;
    }
}
