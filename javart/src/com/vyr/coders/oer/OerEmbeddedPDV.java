// The OER coding of EMBEDDED PDV and CHARACTER STRING values: the encoding of their
// associated SEQUENCE types (X.696 29 and 30, X.680 36.5 and 44.5), automatically tagged:
//   SEQUENCE {
//     identification CHOICE {
//       syntaxes [0] SEQUENCE { abstract OBJECT IDENTIFIER, transfer OBJECT IDENTIFIER },
//       syntax [1] OBJECT IDENTIFIER, presentation-context-id [2] INTEGER,
//       context-negotiation [3] SEQUENCE { presentation-context-id INTEGER,
//                                          transfer-syntax OBJECT IDENTIFIER },
//       transfer-syntax [4] OBJECT IDENTIFIER, fixed [5] NULL },
//     data-value-descriptor ObjectDescriptor OPTIONAL,
//     data-value OCTET STRING }               -- string-value for CHARACTER STRING
// So: the presence bit of the descriptor padded to an octet, the identification's tag and
// its alternative, the descriptor when present, then the octets after their length. An
// OBJECT IDENTIFIER is its X.690 contents after a length, an INTEGER the length-prefixed
// two's complement form.
package com.vyr.coders.oer;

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
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.util.ExceptionDescriptor;

public final class OerEmbeddedPDV {
    private OerEmbeddedPDV() {
    }

    public static int encode(OerCoder coder, EmbeddedPDV value, OutputBitStream sink) throws EncoderException {
        if (value == null) throw missing("EMBEDDED PDV");
        return encode(coder, value.identification, value.data_value_descriptor, value.data_value, "data-value", sink);
    }

    public static int encode(OerCoder coder, UnrestrCharacterString value, OutputBitStream sink) throws EncoderException {
        if (value == null) throw missing("CHARACTER STRING");
        return encode(coder, value.identification, value.data_value_descriptor, value.string_value, "string-value", sink);
    }

    public static void decode(OerCoder coder, InputBitStream source, EmbeddedPDV value) throws DecoderException {
        Parts parts = decode(coder, source);
        value.identification = parts.identification;
        value.data_value_descriptor = parts.descriptor;
        value.data_value = parts.value;
    }

    public static void decode(OerCoder coder, InputBitStream source, UnrestrCharacterString value) throws DecoderException {
        Parts parts = decode(coder, source);
        value.identification = parts.identification;
        value.data_value_descriptor = parts.descriptor;
        value.string_value = parts.value;
    }

    private static EncoderException missing(String component) {
        return new EncoderException(ExceptionDescriptor._field_omit, null, component);
    }

    private static int encode(OerCoder coder, Identification identification, ObjectDescriptor descriptor, OctetString value,
                              String valueName, OutputBitStream sink) throws EncoderException {
        if (identification == null) throw missing("identification");
        if (value == null) throw missing(valueName);
        // A descriptor is encoded when the value holds one (the constraint of the associated
        // type rules it out; encoders do not check constraints).
        sink.writeBits(descriptor != null ? 0x80 : 0x00, 8);
        int bits = 8 + encodeIdentification(coder, identification, sink);
        if (descriptor != null) bits += coder.encodeChars(descriptor.stringValue(), -1, sink);
        return bits + coder.encodeOctets(value.byteArrayValue(), -1, sink);
    }

    private static int oid(OerCoder coder, ObjectIdentifier oid, String name, OutputBitStream sink) throws EncoderException {
        if (oid == null) throw missing(name);
        return coder.encodeOctets(oid.byteArrayValue(), -1, sink);
    }

    private static int integer(OerCoder coder, INTEGER value, String name, OutputBitStream sink) throws EncoderException {
        if (value == null) throw missing(name);
        return coder.encodeUnrestrictedSignedInteger(value.longValue(), sink);
    }

    private static int encodeIdentification(OerCoder coder, Identification identification, OutputBitStream sink)
            throws EncoderException {
        AbstractData chosen = identification.getChosenValue();
        int flag = identification.getChosenFlag();
        if (chosen == null || flag < Identification.syntaxes_chosen || flag > Identification.fixed_chosen)
            throw new EncoderException(ExceptionDescriptor._bad_choice, null, "identification");
        int bits = coder.encodeTag(0x8000 | (flag - 1), sink);
        switch (flag) {
        case Identification.syntaxes_chosen: {
            Identification.Syntaxes syntaxes = (Identification.Syntaxes) chosen;
            bits += oid(coder, syntaxes._abstract, "abstract", sink);
            return bits + oid(coder, syntaxes.transfer, "transfer", sink);
        }
        case Identification.syntax_chosen:
        case Identification.transfer_syntax_chosen:
            return bits + oid(coder, (ObjectIdentifier) chosen, "identification", sink);
        case Identification.presentation_context_id_chosen:
            return bits + integer(coder, (INTEGER) chosen, "presentation-context-id", sink);
        case Identification.context_negotiation_chosen: {
            Identification.Context_negotiation negotiation = (Identification.Context_negotiation) chosen;
            bits += integer(coder, negotiation.presentation_context_id, "presentation-context-id", sink);
            return bits + oid(coder, negotiation.transfer_syntax, "transfer-syntax", sink);
        }
        default: // fixed: NULL has no octets
            return bits;
        }
    }

    private static final class Parts {
        Identification identification;
        ObjectDescriptor descriptor;
        OctetString value;
    }

    // The contents octets of an OBJECT IDENTIFIER: at least one, the last ending its arc.
    private static ObjectIdentifier oid(OerCoder coder, InputBitStream source) throws DecoderException {
        byte[] contents = coder.decodeOctets(source, -1);
        if (contents.length == 0 || (contents[contents.length - 1] & 0x80) != 0)
            throw new DecoderException(ExceptionDescriptor._inval_enc, null, "an OBJECT IDENTIFIER of no whole arc");
        return new ObjectIdentifier(contents);
    }

    private static Parts decode(OerCoder coder, InputBitStream source) throws DecoderException {
        int preamble = source.read();
        if ((preamble & 0x7F) != 0 && coder.isCanonical())
            throw new DecoderException(ExceptionDescriptor._inval_enc, null, "padding bits set in the preamble");
        Parts parts = new Parts();
        parts.identification = new Identification();
        int tag = coder.decodeTag(source) & 0xFFFF;
        int number = tag & 0x3FFF;
        if ((tag & 0xC000) != 0x8000 || number > 5)
            throw new DecoderException(ExceptionDescriptor._bad_choice, null, "identification");
        switch (number + 1) {
        case Identification.syntaxes_chosen: {
            ObjectIdentifier abstractSyntax = oid(coder, source);
            ObjectIdentifier transferSyntax = oid(coder, source);
            parts.identification.setChosenValue(Identification.syntaxes_chosen,
                                                new Identification.Syntaxes(abstractSyntax, transferSyntax));
            break;
        }
        case Identification.syntax_chosen:
        case Identification.transfer_syntax_chosen:
            parts.identification.setChosenValue(number + 1, oid(coder, source));
            break;
        case Identification.presentation_context_id_chosen:
            parts.identification.setChosenValue(Identification.presentation_context_id_chosen,
                                                new INTEGER(coder.decodeUnrestrictedSignedInteger(source)));
            break;
        case Identification.context_negotiation_chosen: {
            INTEGER id = new INTEGER(coder.decodeUnrestrictedSignedInteger(source));
            ObjectIdentifier transferSyntax = oid(coder, source);
            parts.identification.setChosenValue(Identification.context_negotiation_chosen,
                                                new Identification.Context_negotiation(id, transferSyntax));
            break;
        }
        default:
            parts.identification.setChosenValue(Identification.fixed_chosen, new Null());
            break;
        }
        if ((preamble & 0x80) != 0) parts.descriptor = new ObjectDescriptor(coder.decodeChars(source, -1));
        parts.value = new OctetString(coder.decodeOctets(source, -1));
        return parts;
    }
}
