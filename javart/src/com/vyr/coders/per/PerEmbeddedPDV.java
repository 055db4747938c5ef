// The PER encoder and decoder of EMBEDDED PDV and CHARACTER STRING values (X.691's clauses
// on the embedded-pdv and the unrestricted character string types): in general the
// associated SEQUENCE of X.680 without its data-value-descriptor (so without a preamble):
// the identification as a CHOICE of six alternatives (its index in 3 bits) and the data
// value (string-value) as an unconstrained OCTET STRING. When a constraint of the type fixes
// the identification (the predefined case) only the data value travels, and the decoder
// takes the identification the type fixes.
package com.vyr.coders.per;

import com.vyr.asn1.AbstractData;
import com.vyr.asn1.EmbeddedPDV;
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

public final class PerEmbeddedPDV {
    private PerEmbeddedPDV() {
    }

    public static int encodeEPDV(PerCoder coder, AbstractData value, boolean fixed, OutputBitStream sink) throws EncoderException {
        if (!(value instanceof EmbeddedPDV)) throw new EncoderException("no EMBEDDED PDV value to encode");
        EmbeddedPDV v = (EmbeddedPDV) value;
        return encode(coder, v.identification, v.data_value_descriptor, v.data_value, fixed, sink);
    }

    public static int encodeUCS(PerCoder coder, AbstractData value, boolean fixed, OutputBitStream sink) throws EncoderException {
        if (!(value instanceof UnrestrCharacterString)) throw new EncoderException("no CHARACTER STRING value to encode");
        UnrestrCharacterString v = (UnrestrCharacterString) value;
        return encode(coder, v.identification, v.data_value_descriptor, v.string_value, fixed, sink);
    }

    /** Fills `value` (an EmbeddedPDV); `identification` is the one the type fixes, or null (it is read). */
    public static AbstractData decodeEPDV(PerCoder coder, InputBitStream source, AbstractData value, Object identification)
            throws DecoderException {
        EmbeddedPDV v = value instanceof EmbeddedPDV ? (EmbeddedPDV) value : new EmbeddedPDV();
        v.identification = identification(coder, source, identification);
        v.data_value_descriptor = null;
        v.data_value = new OctetString(PerOctets.decode(coder, source, 0));
        return v;
    }

    /** Fills `value` (an UnrestrCharacterString); `identification` as for decodeEPDV. */
    public static AbstractData decodeUCS(PerCoder coder, InputBitStream source, AbstractData value, Object identification)
            throws DecoderException {
        UnrestrCharacterString v =
                value instanceof UnrestrCharacterString ? (UnrestrCharacterString) value : new UnrestrCharacterString();
        v.identification = identification(coder, source, identification);
        v.data_value_descriptor = null;
        v.string_value = new OctetString(PerOctets.decode(coder, source, 0));
        return v;
    }

    private static int encode(PerCoder coder, EmbeddedPDV.Identification identification, ObjectDescriptor descriptor,
                              OctetString data, boolean fixed, OutputBitStream sink) throws EncoderException {
        // The encoding has no place for a descriptor (the associated type rules it out): it
        // would be lost.
        if (descriptor != null) throw new EncoderException("PER cannot carry the data-value-descriptor \"" + descriptor.stringValue() + "\"");
        if (data == null) throw new EncoderException("the value has no data value");
        int bits = 0;
        if (!fixed) bits += encodeIdentification(coder, identification, sink);
        return bits + PerOctets.encode(coder, data.byteArrayValue(), sink);
    }

    private static int oid(PerCoder coder, ObjectIdentifier id, OutputBitStream sink) throws EncoderException {
        if (id == null) throw new EncoderException("the identification lacks an object identifier");
        return PerOctets.encode(coder, id.byteArrayValue(), sink);
    }

    private static int integer(PerCoder coder, INTEGER n, OutputBitStream sink) throws EncoderException {
        if (n == null) throw new EncoderException("the identification lacks a presentation context");
        return coder.encodeUnconstrainedWholeNumber(n.longValue(), sink);
    }

    private static int encodeIdentification(PerCoder coder, EmbeddedPDV.Identification id, OutputBitStream sink)
            throws EncoderException {
        if (id == null || id.getChosenFlag() < 1 || id.getChosenFlag() > 6)
            throw new EncoderException(ExceptionDescriptor._bad_choice, null, id == null ? 0 : id.getChosenFlag());
        int chosen = id.getChosenFlag();
        AbstractData alternative = id.getChosenValue();
        int bits = coder.encodeConstrainedWholeNumber(chosen - 1, 0, 5, sink);
        switch (chosen) {
        case EmbeddedPDV.Identification.syntaxes_chosen: {
            EmbeddedPDV.Identification.Syntaxes s = (EmbeddedPDV.Identification.Syntaxes) alternative;
            if (s == null) throw new EncoderException("the identification lacks its syntaxes");
            bits += oid(coder, s._abstract, sink);
            return bits + oid(coder, s.transfer, sink);
        }
        case EmbeddedPDV.Identification.syntax_chosen:
        case EmbeddedPDV.Identification.transfer_syntax_chosen:
            return bits + oid(coder, (ObjectIdentifier) alternative, sink);
        case EmbeddedPDV.Identification.presentation_context_id_chosen:
            return bits + integer(coder, (INTEGER) alternative, sink);
        case EmbeddedPDV.Identification.context_negotiation_chosen: {
            EmbeddedPDV.Identification.Context_negotiation c = (EmbeddedPDV.Identification.Context_negotiation) alternative;
            if (c == null) throw new EncoderException("the identification lacks its context negotiation");
            bits += integer(coder, c.presentation_context_id, sink);
            return bits + oid(coder, c.transfer_syntax, sink);
        }
        default: // fixed: NULL adds no bits
            return bits;
        }
    }

    private static ObjectIdentifier readOid(PerCoder coder, InputBitStream source) throws DecoderException {
        byte[] contents = PerOctets.decode(coder, source, 0);
        try {
            return new ObjectIdentifier(contents);
        } catch (IllegalArgumentException e) {
            throw new DecoderException(ExceptionDescriptor._inval_enc, null, e.getMessage());
        }
    }

    private static EmbeddedPDV.Identification identification(PerCoder coder, InputBitStream source, Object fixed)
            throws DecoderException {
        if (fixed instanceof EmbeddedPDV.Identification) return ((EmbeddedPDV.Identification) fixed).clone();
        int chosen = (int) coder.decodeConstrainedWholeNumber(source, 0, 5) + 1;
        switch (chosen) {
        case EmbeddedPDV.Identification.syntaxes_chosen: {
            ObjectIdentifier abstractSyntax = readOid(coder, source);
            ObjectIdentifier transferSyntax = readOid(coder, source);
            return EmbeddedPDV.Identification.createIdentificationWithSyntaxes(
                    new EmbeddedPDV.Identification.Syntaxes(abstractSyntax, transferSyntax));
        }
        case EmbeddedPDV.Identification.syntax_chosen:
            return EmbeddedPDV.Identification.createIdentificationWithSyntax(readOid(coder, source));
        case EmbeddedPDV.Identification.presentation_context_id_chosen:
            return EmbeddedPDV.Identification.createIdentificationWithPresentation_context_id(
                    new INTEGER(coder.decodeUnconstrainedWholeNumber(source)));
        case EmbeddedPDV.Identification.context_negotiation_chosen: {
            INTEGER context = new INTEGER(coder.decodeUnconstrainedWholeNumber(source));
            return EmbeddedPDV.Identification.createIdentificationWithContext_negotiation(
                    new EmbeddedPDV.Identification.Context_negotiation(context, readOid(coder, source)));
        }
        case EmbeddedPDV.Identification.transfer_syntax_chosen:
            return EmbeddedPDV.Identification.createIdentificationWithTransfer_syntax(readOid(coder, source));
        case EmbeddedPDV.Identification.fixed_chosen:
            return EmbeddedPDV.Identification.createIdentificationWithFixed(Null.VALUE);
        default: // 7 and 8 fit the three bits but name no alternative
            throw new DecoderException(ExceptionDescriptor._bad_choice, null, chosen);
        }
    }
}
