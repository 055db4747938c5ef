// Runs the BER and DER methods that jalvern -toed writes for testdata/java/ber-external.asn
// (package demo.ext.berexternal) and the run-time coder of the EXTERNAL value class
// (com.vyr.coders.ber.BerExternal) over the same octets, worked out by hand from X.690 8.18:
// [UNIVERSAL 8] { direct-reference OID, indirect-reference INTEGER, data-value-descriptor
// ObjectDescriptor, encoding CHOICE { single-ASN1-type [0] explicit, octet-aligned [1],
// arbitrary [2] } }. Values encode to them under BER and DER, decode from them (and from
// indefinite lengths and constructed strings) to an equal value, and malformed contents
// are refused by both. Prints "ExternalRoundTrip: passed" or the failures and exits 1.
import com.vyr.asn1.*;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.BerExternal;
import com.vyr.coders.ber.EncoderOutput;
import com.vyr.coders.der.DerCoder;
import com.vyr.util.ExceptionDescriptor;
import demo.ext.berexternal.Holder;
import demo.ext.berexternal.Holder.Ext;
import demo.ext.berexternal.Outside;

public class ExternalRoundTrip extends BerChecks {
    static ObjectIdentifier oid(long... arcs) {
        return new ObjectIdentifier(arcs);
    }

    static Ext.Encoding octetAligned(String hex) {
        return Ext.Encoding.createEncodingWithOctet_aligned(new Ext.Encoding.External_octet_aligned(octets(hex)));
    }

    static Ext.Encoding arbitrary(String hex, int bits) {
        return Ext.Encoding.createEncodingWithArbitrary(new Ext.Encoding.External_arbitrary(octets(hex), bits));
    }

    static Ext.Encoding single(String hex) {
        return Ext.Encoding.createEncodingWithSingle_ASN1_type(new OpenType(octets(hex)));
    }

    static final Decoder HOLDER = (coder, source, tag) -> new Holder().decode(coder, source, tag);
    static final Decoder OUTSIDE = (coder, source, tag) -> new Outside().decode(coder, source, tag);
    // The run-time coder reads the contents of the value whose identifier was read.
    static final Decoder RUNTIME = (coder, source, tag) -> {
        External value = new External();
        BerExternal.decode(coder, value, source);
        return value;
    };

    interface Rule {
        int encode(BerCoder coder, EncoderOutput sink) throws Exception;
    }

    // Encodes under BER and DER.
    static void encodesUnderBoth(String what, Rule rule, String expected) {
        encodes(what + " (BER)", sink -> rule.encode(new BerCoder(), sink), expected);
        encodes(what + " (DER)", sink -> rule.encode(new DerCoder(), sink), expected);
    }

    // The run-time value with the same components, written under UNIVERSAL 8.
    static void runtimeRoundTrip(String what, External value, String expected) {
        encodesUnderBoth(what + ", run-time coder",
                         (coder, sink) -> sink.encodeLengthTag(BerExternal.encode(coder, value, sink), 0x28), expected);
        AbstractData back = decodes(what + ", run-time coder", RUNTIME, expected);
        if (back != null && !back.equalTo(value)) fail(what + ", run-time coder: decoded " + back + " instead of " + value);
    }

    static void holderRoundTrip(String what, Holder value, String expected) {
        encodesUnderBoth(what, (coder, sink) -> coder instanceof DerCoder ? value.encode((DerCoder) coder, sink)
                                                                           : value.encode(coder, sink), expected);
        AbstractData back = decodes(what, HOLDER, expected);
        if (back != null && !back.equalTo(value)) fail(what + ": decoded " + back + " instead of " + value);
    }

    // Both decoders refuse the EXTERNAL contents: the generated one inside a Holder
    // (30 <length> ahead of them), the run-time one alone. A tag out of place is a plain tag
    // mismatch to the generated SEQUENCE decoder (no descriptor: generated is null there).
    static void refusedByBoth(String what, String external, ExceptionDescriptor generated, ExceptionDescriptor runtime) {
        int length = octets(external).length;
        refused(what, HOLDER, String.format("30 %02X ", length) + external, generated);
        refused(what + ", run-time coder", RUNTIME, external, runtime);
    }

    static void encoderRefuses(String what, External value, ExceptionDescriptor expected) {
        try {
            BerExternal.encode(new BerCoder(), value, new EncoderOutput());
            fail(what + ": nothing was thrown");
        } catch (EncoderException e) {
            if (e.getDescriptor() != expected) fail(what + ": " + e.getMessage() + " instead of " + expected);
        }
    }

    public static void main(String[] args) {
        // direct-reference 2.1.1 is 06 02 51 01 (2 * 40 + 1 = 0x51); octet-aligned '0AFF'H is
        // [1] 81 02 0A FF; the EXTERNAL is 28 08, the SEQUENCE around it 30 0A.
        Holder first = new Holder(new Ext(oid(2, 1, 1), null, null, octetAligned("0A FF")));
        String firstOctets = "30 0A 28 08 06 02 51 01 81 02 0A FF";
        holderRoundTrip("direct-reference and octet-aligned", first, firstOctets);
        runtimeRoundTrip("direct-reference and octet-aligned",
                         new External(oid(2, 1, 1), null, null,
                                      External.Encoding.createEncodingWithOctet_aligned(new OctetString(octets("0A FF")))),
                         "28 08 06 02 51 01 81 02 0A FF");

        // indirect-reference 5 is 02 01 05, the descriptor "d" 07 01 64, arbitrary '101'B is
        // [2] 82 02 05 A0 (5 unused bits); the tagged component is [4] implicit, A4, with
        // direct-reference 1.2.3 (06 02 2A 03), indirect-reference 300 (02 02 01 2C) and a
        // single-ASN1-type INTEGER 7 inside [0] explicit: A0 03 02 01 07.
        Holder second = new Holder(new Ext(null, new INTEGER(5), new ObjectDescriptor("d"), arbitrary("A0", 3)),
                                   new Holder.Tagged(oid(1, 2, 3), new INTEGER(300), null, single("02 01 07")));
        String secondOctets = "30 1B 28 0A 02 01 05 07 01 64 82 02 05 A0"
                              + " A4 0D 06 02 2A 03 02 02 01 2C A0 03 02 01 07";
        holderRoundTrip("indirect-reference, descriptor, arbitrary and a tagged single-ASN1-type", second, secondOctets);
        runtimeRoundTrip("indirect-reference, descriptor and arbitrary",
                         new External(null, new INTEGER(5), new ObjectDescriptor("d"),
                                      External.Encoding.createEncodingWithArbitrary(new BitString(octets("A0"), 3))),
                         "28 0A 02 01 05 07 01 64 82 02 05 A0");
        // Bits past the value's size are written 0, as DER requires of the unused bits.
        runtimeRoundTrip("arbitrary with set bits past its size",
                         new External(null, new INTEGER(5), null,
                                      External.Encoding.createEncodingWithArbitrary(new BitString(octets("BF"), 3))),
                         "28 07 02 01 05 82 02 05 A0");
        runtimeRoundTrip("both references and a single-ASN1-type",
                         new External(oid(1, 2, 3), new INTEGER(300), null,
                                      External.Encoding.createEncodingWithSingle_ASN1_type(new OpenType(octets("02 01 07")))),
                         "28 0D 06 02 2A 03 02 02 01 2C A0 03 02 01 07");

        // A PDU of its own: UNIVERSAL 8 at the top, a single-ASN1-type SEQUENCE { TRUE }.
        Outside outside = new Outside(oid(1, 2, 3), null, null, single("30 03 01 01 FF"));
        String outsideOctets = "28 0B 06 02 2A 03 A0 05 30 03 01 01 FF";
        encodesUnderBoth("a PDU of its own",
                         (coder, sink) -> coder instanceof DerCoder ? outside.encode((DerCoder) coder, sink)
                                                                     : outside.encode(coder, sink),
                         outsideOctets);
        AbstractData back = decodes("a PDU of its own", OUTSIDE, outsideOctets);
        if (back != null && !back.equalTo(outside)) fail("a PDU of its own: decoded " + back);

        // Indefinite lengths and the octet-aligned octets in two segments.
        AbstractData loose = decodes("indefinite lengths", HOLDER,
                                     "30 80 28 80 06 02 51 01 A1 80 04 01 0A 04 01 FF 00 00 00 00 00 00");
        if (loose != null && !loose.equalTo(first)) fail("indefinite lengths: decoded " + loose);
        AbstractData looseRuntime = decodes("indefinite lengths, run-time coder", RUNTIME,
                                            "28 80 06 02 51 01 A1 80 04 01 0A 04 01 FF 00 00 00 00");
        if (looseRuntime != null) {
            External.Encoding encoding = ((External) looseRuntime).encoding;
            same("indefinite lengths, run-time coder", hex(((OctetString) encoding.getChosenValue()).byteArrayValue()),
                 "0A FF");
        }
        // An indefinite [0] keeps its value as received (here itself indefinite); a
        // constructed descriptor is read by segments.
        for (Decoder decoder : new Decoder[] {OUTSIDE, RUNTIME}) {
            AbstractData kept = decodes("an indefinite single-ASN1-type", decoder,
                                        "28 80 06 02 2A 03 27 03 04 01 64 A0 80 30 80 01 01 FF 00 00 00 00 00 00");
            if (kept == null) continue;
            String held = kept instanceof External
                              ? hex(((OpenType) ((External) kept).encoding.getChosenValue()).getEncodedValue())
                              : hex(((OpenType) ((Outside) kept).getEncoding().getChosenValue()).getEncodedValue());
            same("an indefinite single-ASN1-type", held, "30 80 01 01 FF 00 00");
            String descriptor = kept instanceof External ? ((External) kept).data_value_descriptor.stringValue()
                                                         : ((Outside) kept).getData_value_descriptor().stringValue();
            same("a constructed descriptor", descriptor, "d");
        }

        refusedByBoth("a length that ends inside the encoding", "28 06 06 02 51 01 81 02 0A FF",
                      ExceptionDescriptor._inconsis_len, ExceptionDescriptor._inconsis_len);
        refusedByBoth("no encoding", "28 04 06 02 51 01", null, ExceptionDescriptor._field_omit);
        refusedByBoth("the direct-reference twice", "28 0C 06 02 51 01 06 02 51 01 81 02 0A FF",
                      null, ExceptionDescriptor._field_repeat);
        refusedByBoth("an encoding alternative [3]", "28 08 06 02 51 01 83 02 0A FF", null, ExceptionDescriptor._bad_choice);
        refusedByBoth("a component after the encoding", "28 0B 06 02 51 01 81 02 0A FF 02 01 05",
                      null, ExceptionDescriptor._unknown_field);
        refusedByBoth("two values in the single-ASN1-type", "28 0C 06 02 51 01 A0 06 02 01 07 02 01 08",
                      null, ExceptionDescriptor._unknown_field);
        refusedByBoth("an end-of-contents in a definite length", "28 0A 06 02 51 01 81 02 0A FF 00 00",
                      ExceptionDescriptor._non_std_eoc, ExceptionDescriptor._non_std_eoc);

        External noEncoding = new External(oid(2, 1, 1), null, null, null);
        encoderRefuses("no encoding", noEncoding, ExceptionDescriptor._field_omit);
        encoderRefuses("nothing chosen", new External(oid(2, 1, 1), null, null, new External.Encoding()),
                       ExceptionDescriptor._bad_choice);

        if (failures > 0) {
            System.out.println("ExternalRoundTrip: " + failures + " failures");
            System.exit(1);
        }
        System.out.println("ExternalRoundTrip: passed");
    }
}

