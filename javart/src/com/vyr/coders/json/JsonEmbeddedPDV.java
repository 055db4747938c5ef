// The JSON coding of EMBEDDED PDV and CHARACTER STRING values: the objects of their
// associated SEQUENCE types (X.697 and X.680 36.5 and 44.5):
//   { "identification": { "syntaxes": { "abstract": "1.2.3", "transfer": "2.1.1" } },
//     "data-value-descriptor": "...",      -- only when the value holds one
//     "data-value": "0A0B" }                -- "string-value" for CHARACTER STRING
// The identification is an object of one member named by its alternative: object
// identifiers as strings of dotted numbers, presentation-context-id as a number,
// context-negotiation as an object of presentation-context-id and transfer-syntax, fixed as
// null; the octets as a string of hexadecimal digits. The decoders take the members of each
// object in any order, as JSON objects are unordered, and refuse a member given twice, an
// unknown member and a missing one.
package com.vyr.coders.json;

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

public final class JsonEmbeddedPDV {
    private JsonEmbeddedPDV() {
    }

    public static void encode(JsonCoder coder, EmbeddedPDV value, JsonWriter sink) throws EncoderException {
        if (value == null) throw missing("EMBEDDED PDV");
        encode(coder, value.identification, value.data_value_descriptor, value.data_value, "data-value", sink);
    }

    public static void encode(JsonCoder coder, UnrestrCharacterString value, JsonWriter sink) throws EncoderException {
        if (value == null) throw missing("CHARACTER STRING");
        encode(coder, value.identification, value.data_value_descriptor, value.string_value, "string-value", sink);
    }

    public static void decode(JsonCoder coder, JsonReader source, EmbeddedPDV value) throws DecoderException {
        Parts parts = decode(coder, source, "data-value");
        value.identification = parts.identification;
        value.data_value_descriptor = parts.descriptor;
        value.data_value = parts.value;
    }

    public static void decode(JsonCoder coder, JsonReader source, UnrestrCharacterString value) throws DecoderException {
        Parts parts = decode(coder, source, "string-value");
        value.identification = parts.identification;
        value.data_value_descriptor = parts.descriptor;
        value.string_value = parts.value;
    }

    // ---- encoders ----

    private static EncoderException missing(String component) {
        return new EncoderException(ExceptionDescriptor._field_omit, null, component);
    }

    private static void encode(JsonCoder coder, Identification identification, ObjectDescriptor descriptor,
                               OctetString value, String valueName, JsonWriter sink) throws EncoderException {
        if (identification == null) throw missing("identification");
        if (value == null) throw missing(valueName);
        sink.beginObject();
        sink.encodeKey("identification");
        encodeIdentification(coder, identification, sink);
        // A descriptor is written when the value holds one (the constraint of the associated
        // type rules it out; encoders do not check constraints).
        if (descriptor != null) {
            sink.writeSeparator();
            sink.encodeKey("data-value-descriptor");
            coder.encodeString(descriptor.stringValue(), sink);
        }
        sink.writeSeparator();
        sink.encodeKey(valueName);
        coder.encodeOctetString(value.byteArrayValue(), sink);
        sink.endObject();
    }

    private static void oid(JsonCoder coder, String name, ObjectIdentifier oid, JsonWriter sink) throws EncoderException {
        if (oid == null) throw missing(name);
        sink.encodeKey(name);
        coder.encodeObjectIdentifier(oid, sink);
    }

    private static void integer(JsonCoder coder, String name, INTEGER value, JsonWriter sink) throws EncoderException {
        if (value == null) throw missing(name);
        sink.encodeKey(name);
        coder.encodeInteger(value.longValue(), sink);
    }

    private static void encodeIdentification(JsonCoder coder, Identification identification, JsonWriter sink)
            throws EncoderException {
        AbstractData chosen = identification.getChosenValue();
        int flag = identification.getChosenFlag();
        if (chosen == null || flag < Identification.syntaxes_chosen || flag > Identification.fixed_chosen)
            throw new EncoderException(ExceptionDescriptor._bad_choice, null, "identification");
        sink.beginObject();
        switch (flag) {
        case Identification.syntaxes_chosen: {
            Identification.Syntaxes syntaxes = (Identification.Syntaxes) chosen;
            sink.encodeKey("syntaxes");
            sink.beginObject();
            oid(coder, "abstract", syntaxes._abstract, sink);
            sink.writeSeparator();
            oid(coder, "transfer", syntaxes.transfer, sink);
            sink.endObject();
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
            sink.encodeKey("context-negotiation");
            sink.beginObject();
            integer(coder, "presentation-context-id", negotiation.presentation_context_id, sink);
            sink.writeSeparator();
            oid(coder, "transfer-syntax", negotiation.transfer_syntax, sink);
            sink.endObject();
            break;
        }
        default: // fixed: NULL
            sink.encodeKey("fixed");
            sink.writeNull();
            break;
        }
        sink.endObject();
    }

    // ---- decoders ----

    private static final class Parts {
        Identification identification;
        ObjectDescriptor descriptor;
        OctetString value;
    }

    private static DecoderException absent(String name) {
        return new DecoderException(ExceptionDescriptor._field_omit, "field '" + name + "'");
    }

    private static DecoderException repeated(String name) {
        return new DecoderException(ExceptionDescriptor._field_repeat, "field '" + name + "'");
    }

    private static DecoderException unknown(String name) {
        return new DecoderException(ExceptionDescriptor._unknown_field, null, name);
    }

    private static ObjectIdentifier oid(JsonCoder coder, JsonReader source) throws DecoderException {
        return new ObjectIdentifier(coder.decodeObjectIdentifier(source, false));
    }

    // An object of two members, read in any order: the object identifiers of syntaxes or the
    // presentation context and transfer syntax of context-negotiation.
    private static AbstractData decodePair(JsonCoder coder, JsonReader source, boolean syntaxes) throws DecoderException {
        String firstName = syntaxes ? "abstract" : "presentation-context-id";
        String secondName = syntaxes ? "transfer" : "transfer-syntax";
        AbstractData first = null;
        ObjectIdentifier second = null;
        coder.decodeObject(source);
        for (boolean start = true; coder.hasMoreProperties(source, start); start = false) {
            String name = coder.nextProperty(source);
            if (name.equals(firstName)) {
                if (first != null) throw repeated(name);
                first = syntaxes ? oid(coder, source) : new INTEGER(coder.decodeInteger(source));
            } else if (name.equals(secondName)) {
                if (second != null) throw repeated(name);
                second = oid(coder, source);
            } else {
                throw unknown(name);
            }
        }
        if (first == null) throw absent(firstName);
        if (second == null) throw absent(secondName);
        if (syntaxes) return new Identification.Syntaxes((ObjectIdentifier) first, second);
        Identification.Context_negotiation negotiation = new Identification.Context_negotiation();
        negotiation.presentation_context_id = (INTEGER) first;
        negotiation.transfer_syntax = second;
        return negotiation;
    }

    private static Identification decodeIdentification(JsonCoder coder, JsonReader source) throws DecoderException {
        coder.decodeObject(source);
        if (!coder.hasMoreProperties(source, true)) throw absent("identification");
        String alternative = coder.nextProperty(source);
        Identification identification;
        switch (alternative) {
        case "syntaxes":
            identification = Identification.createIdentificationWithSyntaxes(
                (Identification.Syntaxes) decodePair(coder, source, true));
            break;
        case "syntax":
            identification = Identification.createIdentificationWithSyntax(oid(coder, source));
            break;
        case "transfer-syntax":
            identification = Identification.createIdentificationWithTransfer_syntax(oid(coder, source));
            break;
        case "presentation-context-id":
            identification = Identification.createIdentificationWithPresentation_context_id(
                new INTEGER(coder.decodeInteger(source)));
            break;
        case "context-negotiation":
            identification = Identification.createIdentificationWithContext_negotiation(
                (Identification.Context_negotiation) decodePair(coder, source, false));
            break;
        case "fixed":
            coder.decodeNull(source);
            identification = Identification.createIdentificationWithFixed(new Null());
            break;
        default:
            throw new DecoderException(ExceptionDescriptor._bad_choice, null, alternative);
        }
        // A CHOICE is an object of exactly one member.
        if (coder.hasMoreProperties(source, false))
            throw new DecoderException(ExceptionDescriptor._bad_choice, null, "a second alternative of identification");
        return identification;
    }

    private static Parts decode(JsonCoder coder, JsonReader source, String valueName) throws DecoderException {
        Parts parts = new Parts();
        coder.decodeObject(source);
        for (boolean start = true; coder.hasMoreProperties(source, start); start = false) {
            String name = coder.nextProperty(source);
            if (name.equals("identification")) {
                if (parts.identification != null) throw repeated(name);
                parts.identification = decodeIdentification(coder, source);
            } else if (name.equals("data-value-descriptor")) {
                if (parts.descriptor != null) throw repeated(name);
                parts.descriptor = new ObjectDescriptor(coder.decodeString(source));
            } else if (name.equals(valueName)) {
                if (parts.value != null) throw repeated(name);
                parts.value = new OctetString(coder.decodeOctetString(source));
            } else {
                throw unknown(name);
            }
        }
        if (parts.identification == null) throw absent("identification");
        if (parts.value == null) throw absent(valueName);
        return parts;
    }
}
