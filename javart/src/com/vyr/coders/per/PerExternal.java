// The PER encoder and decoder of EXTERNAL values (X.691's clause on the external type): the
// SEQUENCE of X.690 8.18.1 in PER: the presence bits of direct-reference, indirect-reference
// and data-value-descriptor, those components (an OBJECT IDENTIFIER's contents after their
// length, an unconstrained INTEGER, the descriptor's octets after their length), then the
// encoding CHOICE of three alternatives (its index in 2 bits): single-ASN1-type as an open
// type, octet-aligned as an unconstrained OCTET STRING, arbitrary as an unconstrained BIT
// STRING.
package com.vyr.coders.per;

import com.vyr.asn1.AbstractData;
import com.vyr.asn1.AbstractOpenType;
import com.vyr.asn1.BitString;
import com.vyr.asn1.External;
import com.vyr.asn1.INTEGER;
import com.vyr.asn1.ObjectDescriptor;
import com.vyr.asn1.ObjectIdentifier;
import com.vyr.asn1.OctetString;
import com.vyr.asn1.OpenType;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.util.ExceptionDescriptor;

public final class PerExternal {
    private PerExternal() {
    }

    public static int encode(PerCoder coder, External value, OutputBitStream sink) throws EncoderException {
        if (value == null) throw new EncoderException("no EXTERNAL value to encode");
        External.Encoding encoding = value.encoding;
        if (encoding == null || encoding.getChosenFlag() < External.Encoding.single_ASN1_type_chosen
                || encoding.getChosenFlag() > External.Encoding.arbitrary_chosen)
            throw new EncoderException(ExceptionDescriptor._bad_choice, null, encoding == null ? 0 : encoding.getChosenFlag());
        AbstractData carried = encoding.getChosenValue();
        if (carried == null) throw new EncoderException("the EXTERNAL value's encoding holds no data");
        sink.writeBit(value.direct_reference != null);
        sink.writeBit(value.indirect_reference != null);
        sink.writeBit(value.data_value_descriptor != null);
        int bits = 3;
        if (value.direct_reference != null) bits += PerOctets.encode(coder, value.direct_reference.byteArrayValue(), sink);
        if (value.indirect_reference != null)
            bits += coder.encodeUnconstrainedWholeNumber(value.indirect_reference.longValue(), sink);
        if (value.data_value_descriptor != null)
            bits += PerNKMCString.encode(coder, value.data_value_descriptor.stringValue(), sink);
        int chosen = encoding.getChosenFlag();
        bits += coder.encodeConstrainedWholeNumber(chosen - 1, 0, 2, sink);
        switch (chosen) {
        case External.Encoding.single_ASN1_type_chosen:
            return bits + PerOpenType.encode(coder, (AbstractOpenType) carried, sink);
        case External.Encoding.octet_aligned_chosen:
            return bits + PerOctets.encode(coder, ((OctetString) carried).byteArrayValue(), sink);
        default: {
            BitString b = (BitString) carried;
            return bits + PerBitstring.encode(coder, b.byteArrayValue(), b.getSize(), b.getSize(), sink);
        }
        }
    }

    public static void decode(PerCoder coder, InputBitStream source, External value) throws DecoderException {
        if (value == null) throw new DecoderException("no EXTERNAL value to decode into");
        boolean direct = source.readBit();
        boolean indirect = source.readBit();
        boolean descriptor = source.readBit();
        value.direct_reference = null;
        value.indirect_reference = null;
        value.data_value_descriptor = null;
        if (direct) {
            byte[] contents = PerOctets.decode(coder, source, 0);
            try {
                value.direct_reference = new ObjectIdentifier(contents);
            } catch (IllegalArgumentException e) {
                throw new DecoderException(ExceptionDescriptor._inval_enc, null, e.getMessage());
            }
        }
        if (indirect) value.indirect_reference = new INTEGER(coder.decodeUnconstrainedWholeNumber(source));
        if (descriptor) value.data_value_descriptor = new ObjectDescriptor(PerNKMCString.decode(coder, source));
        int chosen = (int) coder.decodeConstrainedWholeNumber(source, 0, 2) + 1;
        switch (chosen) {
        case External.Encoding.single_ASN1_type_chosen:
            value.encoding = External.Encoding.createEncodingWithSingle_ASN1_type(
                    new OpenType(PerOpenType.decode(coder, source, -1)));
            break;
        case External.Encoding.octet_aligned_chosen:
            value.encoding = External.Encoding.createEncodingWithOctet_aligned(new OctetString(PerOctets.decode(coder, source, 0)));
            break;
        case External.Encoding.arbitrary_chosen:
            value.encoding = External.Encoding.createEncodingWithArbitrary(PerBitstring.decodeBits(coder, source, 0, -1));
            break;
        default: // 4 fits the two bits but names no alternative
            throw new DecoderException(ExceptionDescriptor._bad_choice, null, chosen);
        }
    }
}
