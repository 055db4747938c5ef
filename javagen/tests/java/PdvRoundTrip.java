// Runs the BER and DER methods that jalvern -toed writes for testdata/java/ber-pdv.asn
// (package demo.pdv.berpdv): EMBEDDED PDV and CHARACTER STRING values encode to the octets
// of their associated SEQUENCE types worked out by hand from X.690 (identification [0]
// explicit around its alternative, data-value or string-value [2]) under UNIVERSAL 11 and
// 29 or the component's own tag, decode from them (and from indefinite lengths and
// constructed octet strings) to an equal value, and malformed contents are refused with
// the descriptor of their fault. The PDU types of their own (Alone, Words, Marked) encode
// and decode through their classes, which extend the run-time classes. Prints "PdvRoundTrip: passed" or the failures and exits 1.
import com.vyr.asn1.*;
import com.vyr.asn1.EmbeddedPDV.Identification;
import com.vyr.coders.DecoderException;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.DecoderInput;
import com.vyr.coders.ber.DecoderInputByteBuffer;
import com.vyr.coders.ber.EncoderOutput;
import com.vyr.coders.der.DerCoder;
import com.vyr.util.ExceptionDescriptor;
import demo.pdv.berpdv.Alone;
import demo.pdv.berpdv.Carrier;
import demo.pdv.berpdv.Marked;
import demo.pdv.berpdv.Words;

public class PdvRoundTrip {
    static int failures = 0;

    static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder();
        for (byte b : bytes) {
            if (text.length() > 0) text.append(' ');
            text.append(String.format("%02X", b & 0xFF));
        }
        return text.toString();
    }

    static byte[] octets(String hex) {
        String[] parts = hex.trim().split("\\s+");
        byte[] bytes = new byte[parts.length];
        for (int i = 0; i < parts.length; ++i)
            bytes[i] = (byte) Integer.parseInt(parts[i], 16);
        return bytes;
    }

    static void fail(String what) {
        ++failures;
        System.out.println("FAILED: " + what);
    }

    static ObjectIdentifier oid(long... arcs) {
        return new ObjectIdentifier(arcs);
    }

    static OctetString bytes(String hex) {
        return new OctetString(hex.isEmpty() ? new byte[0] : octets(hex));
    }

    static void encodes(String what, Carrier value, String expected) {
        for (BerCoder coder : new BerCoder[] {new BerCoder(), new DerCoder()}) {
            String rule = what + (coder instanceof DerCoder ? " (DER)" : " (BER)");
            try {
                EncoderOutput sink = new EncoderOutput();
                int count = value.encode(coder, sink);
                String got = hex(sink.toByteArray());
                if (!got.equals(expected)) fail(rule + ": " + got + " instead of " + expected);
                if (count != octets(expected).length) fail(rule + ": the method counts " + count + " octets");
            } catch (Exception e) {
                fail(rule + ": " + e);
            }
        }
    }

    static Carrier decodes(String what, String input) {
        try {
            byte[] bytes = octets(input);
            DecoderInput source = new DecoderInputByteBuffer(bytes);
            int tag = source.decodeTagLength();
            Carrier value = (Carrier) new Carrier().decode(new BerCoder(), source, tag);
            if (source.position() != bytes.length) fail(what + ": " + (bytes.length - source.position()) + " octets left");
            return value;
        } catch (Exception e) {
            fail(what + ": " + e);
            return null;
        }
    }

    static void refused(String what, String input, ExceptionDescriptor expected) {
        try {
            DecoderInput source = new DecoderInputByteBuffer(octets(input));
            int tag = source.decodeTagLength();
            new Carrier().decode(new BerCoder(), source, tag);
            fail(what + ": nothing was thrown");
        } catch (DecoderException e) {
            if (e.getDescriptor() != expected) fail(what + ": " + e.getMessage() + " instead of " + expected);
        } catch (Exception e) {
            fail(what + ": " + e);
        }
    }

    // Encodes under both rules, decodes the octets to an equal value.
    static void roundTrip(String what, Carrier value, String expected) {
        encodes(what, value, expected);
        Carrier back = decodes(what, expected);
        if (back != null && !back.equalTo(value)) fail(what + ": decoded " + back + " instead of " + value);
    }

    // A PDU class's value: its encoder, and its decoder into a fresh object of the class.
    interface PduCoding {
        int encode(BerCoder coder, EncoderOutput sink) throws Exception;
        AbstractData decode(BerCoder coder, DecoderInput source, int tag) throws Exception;
    }

    static void pduRoundTrip(String what, AbstractData value, PduCoding coding, PduCoding fresh, String expected) {
        for (BerCoder coder : new BerCoder[] {new BerCoder(), new DerCoder()}) {
            String rule = what + (coder instanceof DerCoder ? " (DER)" : " (BER)");
            try {
                EncoderOutput sink = new EncoderOutput();
                int count = coding.encode(coder, sink);
                String got = hex(sink.toByteArray());
                if (!got.equals(expected)) fail(rule + ": " + got + " instead of " + expected);
                if (count != octets(expected).length) fail(rule + ": the method counts " + count + " octets");
                byte[] bytes = octets(expected);
                DecoderInput source = new DecoderInputByteBuffer(bytes);
                int tag = source.decodeTagLength();
                AbstractData back = fresh.decode(coder, source, tag);
                if (back.getClass() != value.getClass()) fail(rule + ": decoded as " + back.getClass().getName());
                if (!back.equalTo(value)) fail(rule + ": decoded " + back + " instead of " + value);
            } catch (Exception e) {
                fail(rule + ": " + e);
            }
        }
    }

    static PduCoding coding(Alone value) {
        return new PduCoding() {
            public int encode(BerCoder coder, EncoderOutput sink) throws Exception { return value.encode(coder, sink); }
            public AbstractData decode(BerCoder coder, DecoderInput source, int tag) throws Exception {
                return value.decode(coder, source, tag);
            }
        };
    }

    static PduCoding coding(Words value) {
        return new PduCoding() {
            public int encode(BerCoder coder, EncoderOutput sink) throws Exception { return value.encode(coder, sink); }
            public AbstractData decode(BerCoder coder, DecoderInput source, int tag) throws Exception {
                return value.decode(coder, source, tag);
            }
        };
    }

    static PduCoding coding(Marked value) {
        return new PduCoding() {
            public int encode(BerCoder coder, EncoderOutput sink) throws Exception { return value.encode(coder, sink); }
            public AbstractData decode(BerCoder coder, DecoderInput source, int tag) throws Exception {
                return value.decode(coder, source, tag);
            }
        };
    }

    static void pdus() {
        // UNIVERSAL 11 around syntax 1.2.3 ([0] { [1] 2A 03 }) and data-value '0AFF'H ([2]).
        Alone alone = new Alone(Identification.createIdentificationWithSyntax(oid(1, 2, 3)), bytes("0A FF"));
        pduRoundTrip("the EMBEDDED PDV PDU", alone, coding(alone), coding(new Alone()),
                     "2B 0A A0 04 81 02 2A 03 82 02 0A FF");
        // UNIVERSAL 29 around fixed ([0] { [5] }) and string-value '41'H ([2]).
        Words words = new Words(Identification.createIdentificationWithFixed(new Null()), bytes("41"));
        pduRoundTrip("the CHARACTER STRING PDU", words, coding(words), coding(new Words()),
                     "3D 07 A0 02 85 00 82 01 41");
        // [APPLICATION 5] constructed (65) in place of UNIVERSAL 11; presentation-context-id 7 is [2] 07.
        Marked marked = new Marked(Identification.createIdentificationWithPresentation_context_id(new INTEGER(7)),
                                   bytes("FF"));
        pduRoundTrip("the tagged EMBEDDED PDV PDU", marked, coding(marked), coding(new Marked()),
                     "65 08 A0 03 82 01 07 82 01 FF");
        // A decoder object that held a data-value-descriptor drops it for a value without one.
        Alone reused = new Alone(Identification.createIdentificationWithSyntax(oid(1, 2, 3)), new ObjectDescriptor("d"),
                                 bytes("0A FF"));
        pduRoundTrip("a decoder object used again", alone, coding(alone), coding(reused),
                     "2B 0A A0 04 81 02 2A 03 82 02 0A FF");
    }

    public static void main(String[] args) {
        pdus();
        // syntax 1.2.3 is [1] 2A 03 inside [0]; data-value '0AFF'H is [2]; fixed is [5] 00.
        Carrier first = new Carrier(
            new EmbeddedPDV(Identification.createIdentificationWithSyntax(oid(1, 2, 3)), bytes("0A FF")),
            new UnrestrCharacterString(Identification.createIdentificationWithFixed(new Null()), bytes("41")), null);
        String firstOctets = "30 15 2B 0A A0 04 81 02 2A 03 82 02 0A FF 3D 07 A0 02 85 00 82 01 41";
        roundTrip("syntax and fixed", first, firstOctets);

        // syntaxes { abstract 1.2, transfer 2.1.1 } is [0] { [0] 2A, [1] 51 01 }; an empty
        // data-value is 82 00; context-negotiation { 6, 2.1.1 } is [3] { [0] 06, [1] 51 01 };
        // the tagged component replaces UNIVERSAL 11 with [3] constructed, A3;
        // presentation-context-id 5 is [2] 05.
        Carrier second = new Carrier(
            new EmbeddedPDV(Identification.createIdentificationWithSyntaxes(
                                new Identification.Syntaxes(oid(1, 2), oid(2, 1, 1))), bytes("")),
            new UnrestrCharacterString(Identification.createIdentificationWithContext_negotiation(
                                           new Identification.Context_negotiation(new INTEGER(6), oid(2, 1, 1))),
                                       bytes("41")),
            new EmbeddedPDV(Identification.createIdentificationWithPresentation_context_id(new INTEGER(5)), bytes("FF")));
        roundTrip("syntaxes, context-negotiation and a tagged component", second,
                  "30 29 2B 0D A0 09 A0 07 80 01 2A 81 02 51 01 82 00"
                  + " 3D 0E A0 09 A3 07 80 01 06 81 02 51 01 82 01 41"
                  + " A3 08 A0 03 82 01 05 82 01 FF");

        // transfer-syntax 2.1.2 is [4] 51 02; presentation-context-id 300 is [2] 01 2C.
        Carrier third = new Carrier(
            new EmbeddedPDV(Identification.createIdentificationWithTransfer_syntax(oid(2, 1, 2)), bytes("")),
            new UnrestrCharacterString(Identification.createIdentificationWithPresentation_context_id(new INTEGER(300)),
                                       bytes("41 42")), null);
        roundTrip("transfer-syntax and a two-octet context id", third,
                  "30 16 2B 08 A0 04 84 02 51 02 82 00 3D 0A A0 04 82 02 01 2C 82 02 41 42");

        // A descriptor that a value holds is coded as [1] ObjectDescriptor, not dropped.
        Carrier described = first.clone();
        described.pdv.data_value_descriptor = new ObjectDescriptor("d");
        roundTrip("a data-value-descriptor", described,
                  "30 18 2B 0D A0 04 81 02 2A 03 81 01 64 82 02 0A FF 3D 07 A0 02 85 00 82 01 41");

        // Indefinite lengths everywhere and the data-value in two segments.
        Carrier loose = decodes("indefinite lengths",
            "30 80 2B 80 A0 80 81 02 2A 03 00 00 A2 80 04 01 0A 04 01 FF 00 00 00 00"
            + " 3D 80 A0 02 85 00 82 01 41 00 00 00 00");
        if (loose != null && !loose.equalTo(first)) fail("indefinite lengths: decoded " + loose);

        refused("a length that ends inside the data-value",
                "30 15 2B 09 A0 04 81 02 2A 03 82 02 0A FF 3D 07 A0 02 85 00 82 01 41", ExceptionDescriptor._inconsis_len);
        refused("no data-value", "30 11 2B 06 A0 04 81 02 2A 03 3D 07 A0 02 85 00 82 01 41", ExceptionDescriptor._field_omit);
        refused("no identification", "30 0F 2B 04 82 02 0A FF 3D 07 A0 02 85 00 82 01 41", ExceptionDescriptor._field_omit);
        refused("the identification twice",
                "30 1B 2B 10 A0 04 81 02 2A 03 A0 04 81 02 2A 03 82 02 0A FF 3D 07 A0 02 85 00 82 01 41",
                ExceptionDescriptor._field_repeat);
        refused("two alternatives in the identification",
                "30 19 2B 0E A0 08 81 02 2A 03 84 02 51 02 82 02 0A FF 3D 07 A0 02 85 00 82 01 41",
                ExceptionDescriptor._unknown_field);
        refused("an identification alternative [6]", "30 13 2B 08 A0 02 86 00 82 02 0A FF 3D 07 A0 02 85 00 82 01 41",
                ExceptionDescriptor._bad_choice);
        refused("an end-of-contents in a definite length",
                "30 17 2B 0C A0 04 81 02 2A 03 82 02 0A FF 00 00 3D 07 A0 02 85 00 82 01 41", ExceptionDescriptor._non_std_eoc);

        if (failures > 0) {
            System.out.println("PdvRoundTrip: " + failures + " failures");
            System.exit(1);
        }
        System.out.println("PdvRoundTrip: passed");
    }
}
