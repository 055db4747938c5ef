// X.690's annex example, PersonnelRecord, coded with the BER and DER primitives in the shapes
// that generated coder methods use: the encoder writes backwards (last component first, each
// wrapped in its tags), the decoder reads forwards with decodeTagLength, mLength and the
// position. The BER bytes are the annex's; the DER bytes are those with the SET components in
// tag order (number [APPLICATION 2] before title [0]); the decoder also reads the value with
// indefinite lengths and constructed strings.
import com.vyr.asn1.INTEGER;
import com.vyr.asn1.VisibleString;
import com.vyr.coders.DecoderException;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.DecoderInput;
import com.vyr.coders.ber.DecoderInputByteBuffer;
import com.vyr.coders.ber.EncoderOutput;
import com.vyr.coders.der.DerCoder;
import java.util.ArrayList;
import java.util.List;

public class PersonnelRecordTest {
    record Name(String given, String initial, String family) {
    }

    record Child(Name name, String dateOfBirth) {
    }

    record Personnel(Name name, String title, long number, String dateOfHire, Name spouse, List<Child> children) {
    }

    static final Personnel JOHN = new Personnel(new Name("John", "P", "Smith"), "Director", 51, "19710917",
            new Name("Mary", "T", "Smith"), List.of(new Child(new Name("Ralph", "T", "Smith"), "19571111"),
                    new Child(new Name("Susan", "B", "Jones"), "19590717")));

    static String name(String given, String initial, String family) {
        return "1A " + hexLen(given) + " " + ascii(given) + " 1A 01 " + ascii(initial) + " 1A " + hexLen(family) + " " + ascii(family);
    }

    static final String BER = "60 81 85 61 10 " + name("John", "P", "Smith")
            + " A0 0A 1A 08 " + ascii("Director") + " 42 01 33 A1 0A 43 08 " + ascii("19710917")
            + " A2 12 61 10 " + name("Mary", "T", "Smith")
            + " A3 42 31 1F 61 11 " + name("Ralph", "T", "Smith") + " A0 0A 43 08 " + ascii("19571111")
            + " 31 1F 61 11 " + name("Susan", "B", "Jones") + " A0 0A 43 08 " + ascii("19590717");

    static final String DER = "60 81 85 61 10 " + name("John", "P", "Smith")
            + " 42 01 33 A0 0A 1A 08 " + ascii("Director") + " A1 0A 43 08 " + ascii("19710917")
            + " A2 12 61 10 " + name("Mary", "T", "Smith")
            + " A3 42 31 1F 61 11 " + name("Ralph", "T", "Smith") + " A0 0A 43 08 " + ascii("19571111")
            + " 31 1F 61 11 " + name("Susan", "B", "Jones") + " A0 0A 43 08 " + ascii("19590717");

    // indefinite lengths everywhere they may stand, and constructed strings made of segments
    static final String INDEFINITE = "60 80 61 80 1A 04 " + ascii("John") + " 3A 80 04 01 " + ascii("P") + " 00 00 1A 05 "
            + ascii("Smith") + " 00 00"
            + " A0 80 3A 80 04 03 " + ascii("Dir") + " 04 05 " + ascii("ector") + " 00 00 00 00"
            + " 42 01 33 A1 0A 43 08 " + ascii("19710917")
            + " A2 80 61 80 " + name("Mary", "T", "Smith") + " 00 00 00 00"
            + " A3 80 31 80 61 80 " + name("Ralph", "T", "Smith") + " 00 00 A0 0A 43 08 " + ascii("19571111") + " 00 00"
            + " 31 80 61 80 " + name("Susan", "B", "Jones") + " 00 00 A0 80 63 0A 04 08 " + ascii("19590717")
            + " 00 00 00 00 00 00 00 00";

    public static void main(String[] args) throws Exception {
        Check.equal(BER, hex(encode(new BerCoder(), JOHN)), "BER: the annex's encoding");
        Check.equal(DER, hex(encode(new DerCoder(), JOHN)), "DER: the SET components in tag order");
        Check.equal(JOHN, decode(BER), "decoding the annex's encoding");
        Check.equal(JOHN, decode(DER), "decoding the DER encoding");
        Check.equal(JOHN, decode(INDEFINITE), "decoding indefinite lengths and constructed strings");
        Check.fails(DecoderException.class, () -> decode(BER.substring(0, BER.length() - 3)), "the annex's encoding cut short");
        Check.done("PersonnelRecordTest");
    }

    // ---- the encoder: components last to first, each result wrapped in its tags -------------

    static byte[] encode(BerCoder coder, Personnel p) throws Exception {
        EncoderOutput sink = new EncoderOutput();
        int len = 0;
        len += sink.encodeLengthTag(children(coder, p.children(), sink), 0xA3);
        len += sink.encodeLengthTag(name(coder, p.spouse(), sink), 0xA2); // [2] EXPLICIT around [APPLICATION 1]
        len += sink.encodeLengthTag(sink.encodeLengthTag(coder.encodeString1(new VisibleString(p.dateOfHire()), sink), 0x43), 0xA1);
        if (coder instanceof DerCoder) { // the SET in tag order: [0] after [APPLICATION 2]
            len += sink.encodeLengthTag2(coder.encodeString1(new VisibleString(p.title()), sink), 0x1A, 0xA0);
            len += sink.encodeLengthTag(coder.encodeInteger(new INTEGER(p.number()), sink), 0x42);
        } else {
            len += sink.encodeLengthTag(coder.encodeInteger(new INTEGER(p.number()), sink), 0x42);
            len += sink.encodeLengthTag2(coder.encodeString1(new VisibleString(p.title()), sink), 0x1A, 0xA0);
        }
        len += name(coder, p.name(), sink);
        sink.encodeLengthTag(len, 0x60);
        return sink.toByteArray();
    }

    static int name(BerCoder coder, Name n, EncoderOutput sink) throws Exception {
        int len = 0;
        len += sink.encodeLengthTag(coder.encodeString1(new VisibleString(n.family()), sink), 0x1A);
        len += sink.encodeLengthTag(coder.encodeString1(new VisibleString(n.initial()), sink), 0x1A);
        len += sink.encodeLengthTag(coder.encodeString1(new VisibleString(n.given()), sink), 0x1A);
        return sink.encodeLengthTag(len, 0x61);
    }

    static int children(BerCoder coder, List<Child> children, EncoderOutput sink) throws Exception {
        int len = 0;
        int idx = children.size();
        while (idx-- > 0) {
            Child child = children.get(idx);
            int inner = sink.encodeLengthTag(sink.encodeLengthTag(coder.encodeString1(new VisibleString(child.dateOfBirth()), sink), 0x43), 0xA0);
            inner += name(coder, child.name(), sink);
            len += sink.encodeLengthTag(inner, 0x31);
        }
        return len;
    }

    // ---- the decoder: forwards, each level checking its tags and its end ---------------------

    static Personnel decode(String octets) throws Exception {
        BerCoder coder = new BerCoder();
        DecoderInput source = new DecoderInputByteBuffer(bytes(octets));
        expectTag(source, source.decodeTagLength(), 0x60);
        Name name = null, spouse = null;
        String title = null, hired = null;
        long number = -1;
        List<Child> children = null;
        int total = source.mLength;
        int end = total < 0 ? Integer.MAX_VALUE : source.position() + total;
        for (;;) {
            if (atEnd(source, end, total)) break;
            int tag = source.decodeTagLength();
            if (tag == 0 && total < 0) break;
            switch (tag) {
            case 0x61: name = name(coder, source); break;
            case 0xA0: title = explicit(coder, source, 0x1A); break;
            case 0x42: number = source.decodeLong(); break;
            case 0xA1: hired = explicit(coder, source, 0x43); break;
            case 0xA2: {
                int indef = source.mLength < 0 ? 1 : 0;
                expectTag(source, source.decodeTagLength(), 0x61);
                spouse = name(coder, source);
                coder.consumeEOCs(source, indef);
                break;
            }
            case 0xA3: children = children(coder, source); break;
            default: source.raiseUnknownFieldException(tag);
            }
        }
        if (source.position() != bytes(octets).length) throw new DecoderException("octets after the value");
        return new Personnel(name, title, number, hired, spouse, children);
    }

    // the end of a definite length, or the end-of-contents of an indefinite one
    static boolean atEnd(DecoderInput source, int end, int total) throws DecoderException {
        if (total >= 0) {
            if (source.position() > end) throw new DecoderException("a component runs past its SET");
            return source.position() == end;
        }
        return false;
    }

    static void expectTag(DecoderInput source, int tag, int primitive) throws DecoderException {
        if (tag != primitive && tag != (primitive | (primitive >= 0x100 ? 0x2000 : 0x20))) source.raiseTagMismatchException(tag);
    }

    static String explicit(BerCoder coder, DecoderInput source, int inner) throws DecoderException {
        int indef = source.mLength < 0 ? 1 : 0;
        expectTag(source, source.decodeTagLength(), inner);
        String text = coder.decodeChars(source);
        coder.consumeEOCs(source, indef);
        return text;
    }

    static Name name(BerCoder coder, DecoderInput source) throws DecoderException {
        int total = source.mLength;
        String[] parts = new String[3];
        for (int i = 0; i < 3; ++i) {
            expectTag(source, source.decodeTagLength(), 0x1A);
            parts[i] = coder.decodeChars(source);
        }
        if (total < 0) source.consumeEOC();
        return new Name(parts[0], parts[1], parts[2]);
    }

    static List<Child> children(BerCoder coder, DecoderInput source) throws DecoderException {
        List<Child> children = new ArrayList<>();
        int total = source.mLength;
        int end = total < 0 ? Integer.MAX_VALUE : source.position() + total;
        for (;;) {
            if (atEnd(source, end, total)) break;
            int tag = source.decodeTagLength();
            if (tag == 0) {
                if (total >= 0) throw new DecoderException("an end-of-contents in a definite length");
                break;
            }
            expectTag(source, tag, 0x31);
            int childTotal = source.mLength;
            int childEnd = childTotal < 0 ? Integer.MAX_VALUE : source.position() + childTotal;
            Name name = null;
            String born = null;
            for (;;) {
                if (atEnd(source, childEnd, childTotal)) break;
                int t = source.decodeTagLength();
                if (t == 0 && childTotal < 0) break;
                if (t == 0x61) name = name(coder, source);
                else if (t == 0xA0) born = explicit(coder, source, 0x43);
                else source.raiseUnknownFieldException(t);
            }
            children.add(new Child(name, born));
        }
        return children;
    }

    // ---- octets as text ------------------------------------------------------------------

    static String ascii(String text) {
        StringBuilder hex = new StringBuilder();
        for (char c : text.toCharArray())
            hex.append(hex.length() > 0 ? " " : "").append(String.format("%02X", (int) c));
        return hex.toString();
    }

    static String hexLen(String text) {
        return String.format("%02X", text.length());
    }

    static byte[] bytes(String hex) {
        String[] parts = hex.trim().split("\\s+");
        byte[] bytes = new byte[parts.length];
        for (int i = 0; i < parts.length; ++i)
            bytes[i] = (byte) Integer.parseInt(parts[i], 16);
        return bytes;
    }

    static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder();
        for (byte b : bytes)
            text.append(text.length() > 0 ? " " : "").append(String.format("%02X", b & 0xFF));
        return text.toString();
    }
}
