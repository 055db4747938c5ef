// Contained types and open types of testdata/java/contained-coding.asn (package
// demo.cc.containedcoding) through the project coders. A, named in CONTAINING, is a PDU with
// coder methods of its own. A contained value and an open type's value are coded under the
// rule of the coder that codes the outer value once the coder's settings ask for it, and
// stay octets otherwise. The octets are those of X.690, X.691 and X.696 for
// B ::= { o CONTAINING { x 1 } } (A { x 1 }: BER 30 03 80 01 01, PER and OER one octet) and
// E ::= { id 1, v A : { x 2 } } and { id 2, v Flag : TRUE }. The XER documents of A and B go to the files named by the
// arguments, for asncheck to read. Prints "ContainedCodingTest: passed" or the failures and
// exits 1.
import com.vyr.asn1.*;
import demo.cc.containedcoding.*;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;

public class ContainedCodingTest {
    static int failures = 0;

    static void fail(String what) {
        ++failures;
        System.out.println("FAILED: " + what);
    }

    static void check(boolean condition, String what) {
        if (!condition) fail(what);
    }

    static String hex(byte[] bytes) {
        if (bytes == null) return "(none)";
        StringBuilder text = new StringBuilder();
        for (byte b : bytes)
            text.append(text.length() > 0 ? " " : "").append(String.format("%02X", b & 0xFF));
        return text.toString();
    }

    static byte[] octets(String hex) {
        String digits = hex.replace(" ", "");
        byte[] bytes = new byte[digits.length() / 2];
        for (int i = 0; i < bytes.length; ++i)
            bytes[i] = (byte) Integer.parseInt(digits.substring(2 * i, 2 * i + 2), 16);
        return bytes;
    }

    static byte[] encode(Coder coder, AbstractData value) throws Exception {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        coder.encode(value, out);
        return out.toByteArray();
    }

    static AbstractData decode(Coder coder, byte[] input, AbstractData prototype) throws Exception {
        return coder.decode(new ByteArrayInputStream(input), prototype);
    }

    /** A coder that codes contained values and open types in both directions. */
    static Coder automatic(Coder coder) {
        coder.enableContainedValueEncoding();
        coder.enableContainedValueDecoding();
        coder.enableAutomaticEncoding();
        coder.enableAutomaticDecoding();
        return coder;
    }

    static Coder[] binaryCoders() {
        return new Coder[] {demo.cc.Cc.getBERCoder(), demo.cc.Cc.getDERCoder(), demo.cc.Cc.getPERAlignedCoder(),
            demo.cc.Cc.getPERUnalignedCoder(), demo.cc.Cc.getOERCoder()};
    }

    // The octets of each rule of binaryCoders() for a value.
    static final String[] B_OCTETS = {"30 07 80 05 30 03 80 01 01", "30 07 80 05 30 03 80 01 01", "01 20", "01 20", "01 01"};
    static final String[] E1_OCTETS = {"30 0A 80 01 01 A1 05 30 03 80 01 02", "30 0A 80 01 01 A1 05 30 03 80 01 02",
        "01 01 01 40", "01 01 01 40", "01 01 01 02"};
    static final String[] E2_OCTETS = {"30 08 80 01 02 A1 03 01 01 FF", "30 08 80 01 02 A1 03 01 01 FF",
        "01 02 01 80", "01 02 01 80", "01 02 01 FF"};

    public static void main(String[] args) throws Exception {
        containedPdu(args);
        containedValues();
        openTypes();
        if (failures > 0) {
            System.out.println(failures + " failures");
            System.exit(1);
        }
        System.out.println("ContainedCodingTest: passed");
    }

    // A is a PDU of its own under every rule, and its XER document is the element A.
    static void containedPdu(String[] args) throws Exception {
        Coder[] coders = binaryCoders();
        String[] a = {"30 03 80 01 01", "30 03 80 01 01", "20", "20", "01"};
        for (int i = 0; i < coders.length; ++i) {
            String rule = coders[i].getRuleName();
            try {
                check(hex(encode(coders[i], new A(1))).equals(a[i]), rule + ": A { x 1 } as " + hex(encode(coders[i], new A(1))));
                AbstractData back = decode(coders[i], octets(a[i]), new A());
                check(back instanceof A && back.equals(new A(1)), rule + ": A decoded as " + back);
            } catch (Exception e) {
                fail(rule + ": A is no PDU: " + e);
            }
        }
        Coder xer = automatic(demo.cc.Cc.getXERCoder());
        byte[] document = encode(xer, new A(1));
        String text = new String(document, StandardCharsets.UTF_8);
        check(text.replaceAll("\\s", "").equals("<A><x>1</x></A>"), "the XER document of A: " + text);
        check(decode(xer, document, new A()).equals(new A(1)), "A read back from its XER document");
        byte[] holder = encode(xer, new B(new B.O(new A(1))));
        String outer = new String(holder, StandardCharsets.UTF_8);
        check(outer.replaceAll("\\s", "").equals("<B><o><A><x>1</x></A></o></B>"), "the XER document of B: " + outer);
        B read = (B) decode(xer, holder, new B());
        check(new A(1).equals(read.getO().getContainedValue()), "B read back from its XER document: " + read);
        if (args.length >= 2) {
            Files.write(Paths.get(args[0]), document);
            Files.write(Paths.get(args[1]), holder);
        }
        // The component named after A has a nested class A; the contained value is still an A.
        C c = new C(new C.A(new A(1)));
        check(hex(encode(automatic(demo.cc.Cc.getBERCoder()), c)).equals(B_OCTETS[0]), "C { a CONTAINING { x 1 } } under BER");
    }

    // B: the contained value is encoded into the container under each rule with the option on;
    // decoded, it takes the octets' place, so another rule writes it in its own form.
    static void containedValues() throws Exception {
        Coder[] coders = binaryCoders();
        for (int i = 0; i < coders.length; ++i) {
            String rule = coders[i].getRuleName();
            Coder plain = coders[i];
            try {
                encode(plain, new B(new B.O(new A(1))));
                fail(rule + ": a contained value was encoded with the option off");
            } catch (EncodeFailedException expected) {
                // no octets, and no contained value is encoded
            }
            B kept = (B) decode(plain, octets(B_OCTETS[i]), new B());
            check(kept.getO().getDecodedValue() == null && kept.getO().getEncodedValue() != null,
                  rule + ": with the option off the octets are kept and nothing is decoded");
            Coder on = automatic(coders[i]);
            check(hex(encode(on, new B(new B.O(new A(1))))).equals(B_OCTETS[i]),
                  rule + ": B { o CONTAINING { x 1 } } as " + hex(encode(on, new B(new B.O(new A(1))))));
            B decoded = (B) decode(on, octets(B_OCTETS[i]), new B());
            check(new A(1).equals(decoded.getO().getContainedValue()), rule + ": the contained value decoded: " + decoded);
            check(decoded.getO().getEncodedValue() == null, rule + ": the decoded value holds no octets of " + rule);
            for (int j = 0; j < coders.length; ++j) {
                String again = hex(encode(automatic(binaryCoders()[j]), decoded));
                check(again.equals(B_OCTETS[j]), rule + " decoded, " + binaryCoders()[j].getRuleName() + " encoded: " + again);
            }
        }
        // Octets received and kept are written as they came, under any rule.
        B kept = (B) decode(demo.cc.Cc.getPERUnalignedCoder(), octets("01 20"), new B());
        check(hex(encode(automatic(demo.cc.Cc.getBERCoder()), kept)).equals("30 03 80 01 20"),
              "octets kept from UNALIGNED PER stay those octets inside BER");
    }

    // E: the open type's value is found by the id through Exts and coded under the coder's
    // rule with automatic coding; without it the open type keeps its octets.
    static void openTypes() throws Exception {
        Coder[] coders = binaryCoders();
        for (int i = 0; i < coders.length; ++i) {
            String rule = coders[i].getRuleName();
            E one = (E) decode(coders[i], octets(E1_OCTETS[i]), new E());
            check(one.getV().getDecodedValue() == null && one.getV().getEncodedValue() != null,
                  rule + ": without automatic decoding the open type keeps its octets");
            check(hex(encode(coders[i], one)).equals(E1_OCTETS[i]), rule + ": and writes them again");
            Coder on = automatic(coders[i]);
            E decoded = (E) decode(on, octets(E1_OCTETS[i]), new E());
            check(new A(2).equals(decoded.getV().getDecodedValue()) && decoded.getV().getEncodedValue() == null,
                  rule + ": the open type decoded as A: " + decoded);
            E bool = (E) decode(on, octets(E2_OCTETS[i]), new E());
            check(new Flag(true).equals(bool.getV().getDecodedValue()), rule + ": the open type decoded as Flag: " + bool);
            for (int j = 0; j < coders.length; ++j) {
                Coder other = automatic(binaryCoders()[j]);
                String again = hex(encode(other, decoded));
                check(again.equals(E1_OCTETS[j]), rule + " decoded, " + other.getRuleName() + " encoded: " + again);
                check(hex(encode(other, bool)).equals(E2_OCTETS[j]), rule + " decoded Flag, " + other.getRuleName()
                      + " encoded: " + hex(encode(other, bool)));
            }
        }
        // JSON: the open type's value is the contained value's JSON text (X.697).
        Coder json = automatic(demo.cc.Cc.getJSONCoder());
        String text = new String(encode(json, new E(1, new OpenType(new A(2)))), StandardCharsets.UTF_8);
        check(text.equals("{\"id\":1,\"v\":{\"x\":2}}"), "E under JSON: " + text);
        E fromJson = (E) decode(json, text.getBytes(StandardCharsets.UTF_8), new E());
        check(new A(2).equals(fromJson.getV().getDecodedValue()), "E read back from JSON: " + fromJson);
        E jsonKept = (E) decode(demo.cc.Cc.getJSONCoder(), text.getBytes(StandardCharsets.UTF_8), new E());
        check(jsonKept.getV().getDecodedValue() == null
                  && "{\"x\":2}".equals(new String(jsonKept.getV().getEncodedValue(), StandardCharsets.UTF_8)),
              "without automatic decoding the JSON text is kept");
        E made = new E(1, new OpenType(new A(2)));
        for (int i = 0; i < coders.length; ++i)
            check(hex(encode(automatic(binaryCoders()[i]), made)).equals(E1_OCTETS[i]),
                  coders[i].getRuleName() + ": an open type made from a value: " + hex(encode(automatic(binaryCoders()[i]), made)));
    }
}
