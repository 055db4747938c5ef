// The BER and DER coding of EXTERNAL values (X.690 8.18): the contents of the sequence
//   [UNIVERSAL 8] IMPLICIT SEQUENCE {
//       direct-reference OBJECT IDENTIFIER OPTIONAL,
//       indirect-reference INTEGER OPTIONAL,
//       data-value-descriptor ObjectDescriptor OPTIONAL,
//       encoding CHOICE {
//           single-ASN1-type [0] ABSTRACT-SYNTAX.&Type,   -- explicit: A0 around one value
//           octet-aligned [1] IMPLICIT OCTET STRING,
//           arbitrary [2] IMPLICIT BIT STRING } }
// The value class holds these components as they are sent: the identification of the
// associated type is already mapped onto the two references (syntax is the
// direct-reference alone, presentation-context-id the indirect-reference alone,
// context-negotiation both, its transfer-syntax the direct one), so the coder writes and
// reads them as they stand, like the SEQUENCE a class of its own gets.
// The encoder writes the contents backwards and returns their length; the caller writes the
// value's own tags (UNIVERSAL 8, or those of a tagged type). The decoder reads the contents
// of the value whose identifier and length were read last, in definite or indefinite form.
// BER and DER give the same octets: the components are in a fixed order, every length is
// definite and the strings are primitive.
package com.vyr.coders.ber;

import com.vyr.asn1.AbstractData;
import com.vyr.asn1.AbstractOpenType;
import com.vyr.asn1.BitString;
import com.vyr.asn1.External;
import com.vyr.asn1.External.Encoding;
import com.vyr.asn1.INTEGER;
import com.vyr.asn1.ObjectDescriptor;
import com.vyr.asn1.ObjectIdentifier;
import com.vyr.asn1.OctetString;
import com.vyr.asn1.OpenType;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.util.ExceptionDescriptor;

public final class BerExternal {
    private BerExternal() {
    }

    public static int encode(BerCoder coder, External value, EncoderOutput sink) throws EncoderException {
        if (value == null) throw missing("EXTERNAL");
        if (value.encoding == null) throw missing("encoding");
        int length = encodeEncoding(coder, value.encoding, sink);
        if (value.data_value_descriptor != null)
            length += sink.encodeLengthTag(coder.encodeString1(value.data_value_descriptor, sink), 0x07);
        if (value.indirect_reference != null)
            length += sink.encodeLengthTag(coder.encodeInteger(value.indirect_reference, sink), 0x02);
        if (value.direct_reference != null)
            length += sink.encodeLengthTag(coder.encodeObjectIdentifier(value.direct_reference, sink), 0x06);
        return length;
    }

    private static EncoderException missing(String component) {
        return new EncoderException(ExceptionDescriptor._field_omit, null, component);
    }

    // The chosen alternative of the encoding with its tag.
    private static int encodeEncoding(BerCoder coder, Encoding encoding, EncoderOutput sink) throws EncoderException {
        AbstractData chosen = encoding.getChosenValue();
        if (chosen == null) throw new EncoderException(ExceptionDescriptor._bad_choice, null, "encoding");
        switch (encoding.getChosenFlag()) {
        case Encoding.single_ASN1_type_chosen:
            return sink.encodeLengthTag(BerOpenType.encode(coder, (AbstractOpenType) chosen, sink), 0xA0);
        case Encoding.octet_aligned_chosen:
            return sink.encodeLengthTag(sink.write(((OctetString) chosen).byteArrayValue()), 0x81);
        case Encoding.arbitrary_chosen:
            return sink.encodeLengthTag(coder.encodeBitString((BitString) chosen, sink), 0x82);
        default:
            throw new EncoderException(ExceptionDescriptor._bad_choice, null, "encoding");
        }
    }

    private static DecoderException omitted(String component) {
        return new DecoderException(ExceptionDescriptor._field_omit, null, component);
    }

    public static void decode(BerCoder coder, External value, DecoderInput source) throws DecoderException {
        BerEmbeddedPDV.Contents contents = new BerEmbeddedPDV.Contents(source);
        ObjectIdentifier direct = null;
        INTEGER indirect = null;
        ObjectDescriptor descriptor = null;
        int tag = contents.next();
        if (tag == 0x06) {
            direct = BerEmbeddedPDV.oid(coder, source);
            tag = contents.next();
        }
        if (tag == 0x02) {
            indirect = BerEmbeddedPDV.integer(source);
            tag = contents.next();
        }
        if (tag == 0x07 || tag == 0x27) {
            descriptor = new ObjectDescriptor(coder.decodeChars(source));
            tag = contents.next();
        }
        Encoding encoding = new Encoding();
        switch (tag) {
        case 0xA0:
            encoding.setChosenValue(Encoding.single_ASN1_type_chosen, new OpenType(singleValue(source)));
            break;
        case 0x81:
        case 0xA1:
            encoding.setChosenValue(Encoding.octet_aligned_chosen, new OctetString(coder.decodeOctetString(source)));
            break;
        case 0x82:
        case 0xA2: {
            byte[] bits = coder.decodeBitString(source);
            encoding.setChosenValue(Encoding.arbitrary_chosen, new BitString(bits, bits.length * 8 - coder.getUnused()));
            break;
        }
        case 0x06:
        case 0x02:
        case 0x07:
        case 0x27: {
            // A reference or descriptor after a later component: once more, or out of order.
            boolean seen = (tag == 0x06 && direct != null) || (tag == 0x02 && indirect != null)
                           || ((tag & 0x1F) == 0x07 && descriptor != null);
            if (seen) throw new DecoderException(ExceptionDescriptor._field_repeat, null, componentName(tag));
            throw new DecoderException(ExceptionDescriptor._unknown_field, null, source.formatTag(tag));
        }
        case -1:
        case 0:
            throw omitted("encoding");
        default:
            throw new DecoderException(ExceptionDescriptor._bad_choice, null, "encoding");
        }
        contents.finish(contents.next());
        value.direct_reference = direct;
        value.indirect_reference = indirect;
        value.data_value_descriptor = descriptor;
        value.encoding = encoding;
    }

    private static String componentName(int tag) {
        return tag == 0x06 ? "direct-reference" : tag == 0x02 ? "indirect-reference" : "data-value-descriptor";
    }

    // The contents of the explicit [0]: exactly one whole value, kept as it was received.
    private static byte[] singleValue(DecoderInput source) throws DecoderException {
        BerEmbeddedPDV.Contents inner = new BerEmbeddedPDV.Contents(source);
        int tag = inner.next();
        if (tag == -1 || tag == 0) throw omitted("single-ASN1-type");
        byte[] encoding = source.decodeUnknownExtension(tag);
        inner.finish(inner.next());
        return encoding;
    }
}
