// The XER coding of EMBEDDED PDV and CHARACTER STRING values: the elements of their
// associated SEQUENCE types (X.693 and X.680 36.5 and 44.5):
//   SEQUENCE {
//     identification CHOICE {
//       syntaxes SEQUENCE { abstract OBJECT IDENTIFIER, transfer OBJECT IDENTIFIER },
//       syntax OBJECT IDENTIFIER, presentation-context-id INTEGER,
//       context-negotiation SEQUENCE { presentation-context-id INTEGER,
//                                      transfer-syntax OBJECT IDENTIFIER },
//       transfer-syntax OBJECT IDENTIFIER, fixed NULL },
//     data-value-descriptor ObjectDescriptor OPTIONAL,
//     data-value OCTET STRING }               -- string-value for CHARACTER STRING
// Each component in the element of its identifier, one level deeper than the value's
// element and on a line of its own (the coder leaves the layout out under canonical XER);
// object identifiers as dotted numbers, the octets as hexadecimal digits, fixed as an
// empty element. The decoders start at the value's start tag (read by the caller) and
// read up to and including its end tag.
package com.vyr.coders.xer;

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

public final class XerEmbeddedPDV {
    private XerEmbeddedPDV() {
    }

    public static void encode(XerCoder coder, EmbeddedPDV value, XerWriter sink) throws EncoderException {
        if (value == null) throw missing("EMBEDDED PDV");
        encode(coder, value.identification, value.data_value_descriptor, value.data_value, "data-value", sink);
    }

    public static void encode(XerCoder coder, UnrestrCharacterString value, XerWriter sink) throws EncoderException {
        if (value == null) throw missing("CHARACTER STRING");
        encode(coder, value.identification, value.data_value_descriptor, value.string_value, "string-value", sink);
    }

    /** Reads the components and the end tag of the element named `name` (null: any name). */
    public static void decode(XerCoder coder, XerReader source, EmbeddedPDV value, String name) throws DecoderException {
        Parts parts = decode(coder, source, "data-value", name);
        value.identification = parts.identification;
        value.data_value_descriptor = parts.descriptor;
        value.data_value = parts.value;
    }

    public static void decode(XerCoder coder, XerReader source, UnrestrCharacterString value, String name)
            throws DecoderException {
        Parts parts = decode(coder, source, "string-value", name);
        value.identification = parts.identification;
        value.data_value_descriptor = parts.descriptor;
        value.string_value = parts.value;
    }

    // ---- encoders ----

    private static EncoderException missing(String component) {
        return new EncoderException(ExceptionDescriptor._field_omit, null, component);
    }

    private static void encode(XerCoder coder, Identification identification, ObjectDescriptor descriptor,
                               OctetString value, String valueName, XerWriter sink) throws EncoderException {
        if (identification == null) throw missing("identification");
        if (value == null) throw missing(valueName);
        coder.indent();
        coder.newline(sink);
        sink.startTag("identification");
        encodeIdentification(coder, identification, sink);
        sink.endTag("identification");
        // A descriptor is written when the value holds one (the constraint of the associated
        // type rules it out; encoders do not check constraints).
        if (descriptor != null) {
            coder.newline(sink);
            sink.startTag("data-value-descriptor");
            coder.encodeString(descriptor, sink);
            sink.endTag("data-value-descriptor");
        }
        coder.newline(sink);
        sink.startTag(valueName);
        coder.encodeOctetString(value.byteArrayValue(), sink);
        sink.endTag(valueName);
        coder.undent();
        coder.newline(sink);
    }

    private static void oid(XerCoder coder, String name, ObjectIdentifier oid, XerWriter sink) throws EncoderException {
        if (oid == null) throw missing(name);
        coder.newline(sink);
        sink.startTag(name);
        coder.encodeObjectIdentifier(oid, sink);
        sink.endTag(name);
    }

    private static void integer(XerCoder coder, String name, INTEGER value, XerWriter sink) throws EncoderException {
        if (value == null) throw missing(name);
        coder.newline(sink);
        sink.startTag(name);
        sink.write(Long.toString(value.longValue()));
        sink.endTag(name);
    }

    private static void encodeIdentification(XerCoder coder, Identification identification, XerWriter sink)
            throws EncoderException {
        AbstractData chosen = identification.getChosenValue();
        int flag = identification.getChosenFlag();
        if (chosen == null || flag < Identification.syntaxes_chosen || flag > Identification.fixed_chosen)
            throw new EncoderException(ExceptionDescriptor._bad_choice, null, "identification");
        coder.indent();
        switch (flag) {
        case Identification.syntaxes_chosen: {
            Identification.Syntaxes syntaxes = (Identification.Syntaxes) chosen;
            coder.newline(sink);
            sink.startTag("syntaxes");
            coder.indent();
            oid(coder, "abstract", syntaxes._abstract, sink);
            oid(coder, "transfer", syntaxes.transfer, sink);
            coder.undent();
            coder.newline(sink);
            sink.endTag("syntaxes");
            break;
        }
        case Identification.syntax_chosen:
            oid(coder, "syntax", (ObjectIdentifier) chosen, sink);
            break;
        case Identification.transfer_syntax_chosen:
            oid(coder, "transfer-syntax", (ObjectIdentifier) chosen, sink);
            break;
        case Identification.presentation_context_id_chosen:
            integer(coder, "presentation-context-id", (INTEGER) chosen, sink);
            break;
        case Identification.context_negotiation_chosen: {
            Identification.Context_negotiation negotiation = (Identification.Context_negotiation) chosen;
            coder.newline(sink);
            sink.startTag("context-negotiation");
            coder.indent();
            integer(coder, "presentation-context-id", negotiation.presentation_context_id, sink);
            oid(coder, "transfer-syntax", negotiation.transfer_syntax, sink);
            coder.undent();
            coder.newline(sink);
            sink.endTag("context-negotiation");
            break;
        }
        default: // fixed: NULL, an empty element
            coder.newline(sink);
            sink.emptyElement("fixed");
            break;
        }
        coder.undent();
        coder.newline(sink);
    }

    // ---- decoders ----

    private static final class Parts {
        Identification identification;
        ObjectDescriptor descriptor;
        OctetString value;
    }

    // The start tag of the component, which must be the next tag and have contents unless
    // `empty` allows an empty element.
    private static void expect(XerCoder coder, XerReader source, String name, boolean empty) throws DecoderException {
        String tag = coder.decodeStartTag(source);
        if (!tag.equals(name) || (!empty && coder.isEmptyElement()))
            throw new DecoderException(ExceptionDescriptor._field_omit, "field '" + name + "'", "got " + coder.formatToken());
    }

    private static ObjectIdentifier oid(XerCoder coder, XerReader source, String name) throws DecoderException {
        expect(coder, source, name, false);
        ObjectIdentifier oid = new ObjectIdentifier(coder.decodeObjectIdentifier(source));
        coder.decodeEndTag(source, name);
        return oid;
    }

    private static INTEGER integer(XerCoder coder, XerReader source, String name) throws DecoderException {
        expect(coder, source, name, false);
        String text = coder.getString(source).trim();
        long number;
        try {
            number = Long.parseLong(text);
        } catch (NumberFormatException e) {
            throw new DecoderException(ExceptionDescriptor._xml_invalid_num, "field '" + name + "'", "'" + text + "'");
        }
        coder.decodeEndTag(source, name);
        return new INTEGER(number);
    }

    private static Identification decodeIdentification(XerCoder coder, XerReader source) throws DecoderException {
        String alternative = coder.decodeStartTag(source);
        boolean empty = coder.isEmptyElement();
        if (empty && !alternative.equals("fixed"))
            throw new DecoderException(ExceptionDescriptor._field_omit, "identification", "got " + coder.formatToken());
        Identification identification;
        switch (alternative) {
        case "syntaxes": {
            ObjectIdentifier abstractSyntax = oid(coder, source, "abstract");
            ObjectIdentifier transferSyntax = oid(coder, source, "transfer");
            identification = Identification.createIdentificationWithSyntaxes(
                new Identification.Syntaxes(abstractSyntax, transferSyntax));
            break;
        }
        case "syntax":
        case "transfer-syntax": {
            ObjectIdentifier oid = new ObjectIdentifier(coder.decodeObjectIdentifier(source));
            identification = alternative.equals("syntax") ? Identification.createIdentificationWithSyntax(oid)
                                                          : Identification.createIdentificationWithTransfer_syntax(oid);
            break;
        }
        case "presentation-context-id": {
            String text = coder.getString(source).trim();
            try {
                identification = Identification.createIdentificationWithPresentation_context_id(
                    new INTEGER(Long.parseLong(text)));
            } catch (NumberFormatException e) {
                throw new DecoderException(ExceptionDescriptor._xml_invalid_num, "presentation-context-id",
                                           "'" + text + "'");
            }
            break;
        }
        case "context-negotiation": {
            Identification.Context_negotiation negotiation = new Identification.Context_negotiation();
            negotiation.presentation_context_id = integer(coder, source, "presentation-context-id");
            negotiation.transfer_syntax = oid(coder, source, "transfer-syntax");
            identification = Identification.createIdentificationWithContext_negotiation(negotiation);
            break;
        }
        case "fixed":
            identification = Identification.createIdentificationWithFixed(new Null());
            break;
        default:
            throw new DecoderException(ExceptionDescriptor._xml_unknown_field, null, alternative);
        }
        if (!empty) coder.decodeEndTag(source, alternative); // <fixed></fixed> is <fixed/>
        return identification;
    }

    private static Parts decode(XerCoder coder, XerReader source, String valueName, String name)
            throws DecoderException {
        if (coder.isEmptyElement())
            throw new DecoderException(ExceptionDescriptor._field_omit, "field 'identification'", "got " + coder.formatToken());
        Parts parts = new Parts();
        expect(coder, source, "identification", false);
        parts.identification = decodeIdentification(coder, source);
        coder.decodeEndTag(source, "identification");
        String tag = coder.decodeStartTag(source);
        if (tag.equals("data-value-descriptor")) {
            parts.descriptor = new ObjectDescriptor(coder.getString(source));
            if (!coder.isEmptyElement()) coder.decodeEndTag(source, tag);
            tag = coder.decodeStartTag(source);
        }
        if (!tag.equals(valueName))
            throw new DecoderException(ExceptionDescriptor._field_omit, "field '" + valueName + "'", "got " + coder.formatToken());
        if (coder.isEmptyElement()) {
            parts.value = new OctetString(new byte[0]);
        } else {
            parts.value = new OctetString(coder.decodeOctetString(source));
            coder.decodeEndTag(source, valueName);
        }
        coder.decodeEndTag(source, name);
        return parts;
    }
}
