// The time-optimized classes of xer-named-lists.asn (package named.lists) and
// print-and-check.asn (package named.checks) run over octets and
// documents worked out by hand:
//   XER (X.693 with the value notation of X.680): N ::= SEQUENCE OF a INTEGER with { 1, 4 } is
//     <N><a>1</a><a>4</a></N>: each element in an element named by the list's identifier; the
//     SET OF S the same, its elements sorted under CXER by their encodings (<a>1</a> before
//     <a>4</a>); M ::= SEQUENCE { a SEQUENCE OF C, b C } with C ::= CHOICE { a NULL, b INTEGER }:
//     a CHOICE list element is its alternative's element, a NULL alternative the empty element
//     <a/>, so { a { a NULL, b 1 }, b b 1 } is <M><a><a/><b>1</b></a><b><b>1</b></b></M>;
//   BER (X.690, automatic tags): D ::= SEQUENCE { a BOOLEAN, ..., b BOOLEAN } without b is
//     30 03 80 01 FF (a [0] TRUE); G ::= SEQUENCE { a BOOLEAN, ..., [[ b BOOLEAN, c INTEGER ]] }
//     without the group 30 03 80 01 00, with b TRUE and c 5: 30 09 80 01 00 81 01 FF 82 01 05;
//   INTEGER contents of more octets than the value needs (8.3.2: the first 9 bits all 0 or all
//     1): 02 02 00 02 and 02 02 FF FF, in W ::= SEQUENCE { i INTEGER, e E } 30 07 80 02 00 05 81
//     01 01 and, for the ENUMERATED, 30 07 80 01 05 81 02 00 01; minimal: 02 01 02, 30 06 80 01
//     05 81 01 01.
// Each decoded value re-encodes to its octets and the printer prints it. The classes of
// package named.plain (print-and-check.asn without -toed) are coded through their descriptors.
import com.vyr.asn1.ASN1Type;
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.Coder;
import com.vyr.asn1.ValidateFailedException;
import com.vyr.asn1printer.DataPrinter;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;

public class ListNamesAndPrintingTest {
    static int failures = 0;

    static void fail(String what) {
        ++failures;
        System.out.println("FAILED: " + what);
    }

    static byte[] octets(String hex) {
        hex = hex.replace(" ", "");
        byte[] bytes = new byte[hex.length() / 2];
        for (int i = 0; i < bytes.length; ++i) bytes[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
        return bytes;
    }

    static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder();
        for (byte b : bytes) {
            if (text.length() > 0) text.append(' ');
            text.append(String.format("%02X", b & 0xFF));
        }
        return text.toString();
    }

    static AbstractData decode(String what, Coder coder, byte[] input, AbstractData prototype) {
        try {
            return coder.decode(new ByteArrayInputStream(input), prototype);
        } catch (Exception e) {
            fail(what + ": " + e);
            return null;
        }
    }

    static byte[] encode(String what, Coder coder, AbstractData value) {
        try {
            ByteArrayOutputStream sink = new ByteArrayOutputStream();
            coder.encode(value, sink);
            return sink.toByteArray();
        } catch (Exception e) {
            fail(what + ": encoding: " + e);
            return null;
        }
    }

    static String text(byte[] bytes) {
        return bytes == null ? null : new String(bytes, StandardCharsets.UTF_8);
    }

    static String print(String what, AbstractData value) {
        try {
            String printed = new DataPrinter().print(value);
            if (printed == null) fail(what + ": printed nothing");
            return printed;
        } catch (Exception e) {
            fail(what + ": printing: " + e);
            return null;
        }
    }

    // The value notation with all white space taken out, so that it is checked whatever the layout.
    static String squeezed(String printed) {
        return printed == null ? null : printed.replaceAll("\\s+", "");
    }

    // The document decodes with the basic and the canonical coder, prints as expected, writes
    // the canonical form back, and the basic coder's own layout of it decodes to the same value.
    static void document(String what, AbstractData prototype, String input, String canonical, String notation) {
        Coder xer = named.lists.Lists.getXERCoder();
        Coder cxer = named.lists.Lists.getCXERCoder();
        for (Coder coder : new Coder[] {xer, cxer}) {
            String how = what + (coder == xer ? " (XER)" : " (CXER)");
            AbstractData value = decode(how, coder, input.getBytes(StandardCharsets.UTF_8), prototype);
            if (value == null) continue;
            String printed = squeezed(print(how, value));
            if (printed != null && !printed.equals(notation)) fail(how + ": printed " + printed + " instead of " + notation);
            String written = text(encode(how, cxer, value));
            if (written != null && !written.equals(canonical))
                fail(how + ": written under CXER as " + written + " instead of " + canonical);
            byte[] basic = encode(how, xer, value);
            if (basic == null) continue;
            AbstractData again = decode(how + " read back from " + text(basic), xer, basic, prototype);
            if (again != null && !again.equals(value)) fail(how + ": read back from " + text(basic) + " as " + again);
        }
    }

    static void refusedElement(String what, AbstractData prototype, String input) {
        try {
            AbstractData value = named.lists.Lists.getXERCoder().decode(
                    new ByteArrayInputStream(input.getBytes(StandardCharsets.UTF_8)), prototype);
            fail(what + ": decoded as " + value + " instead of failing");
        } catch (Exception e) {
            // refused
        }
    }

    static void lists() {
        document("N", new named.lists.xer_named_lists.N(), "<N><a>1</a><a>4</a></N>", "<N><a>1</a><a>4</a></N>",
                 "{a1,a4}");
        document("S", new named.lists.xer_named_lists.S(), "<S><a>4</a><a>1</a></S>", "<S><a>1</a><a>4</a></S>",
                 "{a4,a1}");
        document("N empty", new named.lists.xer_named_lists.N(), "<N/>", "<N/>", "{}");
        // The element type's name is not the element's name when the list names its element.
        refusedElement("N with INTEGER elements", new named.lists.xer_named_lists.N(),
                       "<N><INTEGER>1</INTEGER></N>");
        document("M", new named.lists.xer_named_lists.M(), "<M><a><a/></a><b><b>1</b></b></M>",
                 "<M><a><a/></a><b><b>1</b></b></M>", "{a{a:NULL},bb:1}");
        document("M of two", new named.lists.xer_named_lists.M(),
                 "<M>\n  <a>\n    <a/>\n    <b>1</b>\n  </a>\n  <b><a/></b>\n</M>",
                 "<M><a><a/><b>1</b></a><b><a/></b></M>", "{a{a:NULL,b:1},ba:NULL}");
        // A CHOICE component in an element of its own is never empty.
        refusedElement("M with an empty b", new named.lists.xer_named_lists.M(), "<M><a><a/></a><b/></M>");
    }

    static void octetsRoundTrip(String what, Coder coder, String input, AbstractData prototype, String notation) {
        AbstractData value = decode(what, coder, octets(input), prototype);
        if (value == null) return;
        byte[] again = encode(what, coder, value);
        if (again != null && !hex(again).equals(input)) fail(what + ": re-encoded as " + hex(again) + " instead of " + input);
        String printed = squeezed(print(what, value));
        if (printed != null && !printed.equals(notation)) fail(what + ": printed " + printed + " instead of " + notation);
    }

    static void refusedOctets(String what, Coder coder, String input, AbstractData prototype) {
        try {
            AbstractData value = coder.decode(new ByteArrayInputStream(octets(input)), prototype);
            fail(what + ": decoded as " + value + " instead of failing");
        } catch (Exception e) {
            String message = String.valueOf(e.getMessage()) + " " + (e.getCause() != null ? e.getCause().getMessage() : "");
            if (!message.contains("needlessly long")) fail(what + ": refused with " + e + ", not as needlessly long");
        }
    }

    static void checks() {
        Coder[] coders = {named.checks.Checks.getBERCoder(), named.checks.Checks.getDERCoder()};
        String[] names = {"BER", "DER"};
        for (int i = 0; i < 2; ++i) {
            Coder c = coders[i];
            String n = " (" + names[i] + ")";
            octetsRoundTrip("D without b" + n, c, "30 03 80 01 FF", new named.checks.print_and_check.D(), "{aTRUE}");
            octetsRoundTrip("D with b" + n, c, "30 06 80 01 FF 81 01 00", new named.checks.print_and_check.D(),
                            "{aTRUE,bFALSE}");
            octetsRoundTrip("G without the group" + n, c, "30 03 80 01 00", new named.checks.print_and_check.G(),
                            "{aFALSE}");
            octetsRoundTrip("G with the group" + n, c, "30 09 80 01 00 81 01 FF 82 01 05",
                            new named.checks.print_and_check.G(), "{aFALSE,bTRUE,c5}");
            octetsRoundTrip("I 2" + n, c, "02 01 02", new named.checks.print_and_check.I(), "2");
            octetsRoundTrip("W" + n, c, "30 06 80 01 05 81 01 01", new named.checks.print_and_check.W(), "{i5,egreen}");
            refusedOctets("I 2 in two octets" + n, c, "02 02 00 02", new named.checks.print_and_check.I());
            refusedOctets("I -1 in two octets" + n, c, "02 02 FF FF", new named.checks.print_and_check.I());
            refusedOctets("W with i in two octets" + n, c, "30 07 80 02 00 05 81 01 01",
                          new named.checks.print_and_check.W());
            refusedOctets("W with e in two octets" + n, c, "30 07 80 01 05 81 02 00 01",
                          new named.checks.print_and_check.W());
            refusedOctets("F in two octets" + n, c, "0A 02 00 01", named.checks.print_and_check.F.off);
        }
    }

    interface Validation {
        boolean run() throws ValidateFailedException;
    }

    static void validates(String what, Validation v, boolean valid) {
        try {
            v.run();
            if (!valid) fail(what + ": passed the validator");
        } catch (ValidateFailedException e) {
            if (valid) fail(what + ": refused by the validator: " + e);
        }
    }

    static void sizes() {
        com.vyr.asn1.INTEGER[] one = {new com.vyr.asn1.INTEGER(1)};
        com.vyr.asn1.INTEGER[] two = {new com.vyr.asn1.INTEGER(1), new com.vyr.asn1.INTEGER(2)};
        validates("L of none", () -> new named.checks.print_and_check.L(new com.vyr.asn1.INTEGER[0]).validate(), false);
        validates("L of one", () -> new named.checks.print_and_check.L(one).validate(), false);
        validates("L of two", () -> new named.checks.print_and_check.L(two).validate(), true);
        validates("T of 2 characters", () -> new named.checks.print_and_check.T("ab").validate(), false);
        validates("T of 3 characters", () -> new named.checks.print_and_check.T("abc").validate(), true);
        validates("T of 40 characters", () -> new named.checks.print_and_check.T("abcdefghij".repeat(4)).validate(), true);
        validates("O of 1 octet", () -> new named.checks.print_and_check.O(new byte[] {1}).validate(), false);
        validates("O of 2 octets", () -> new named.checks.print_and_check.O(new byte[] {1, 2}).validate(), true);
        // X ::= SEQUENCE { a BOOLEAN, ..., b INTEGER (1..5), [[ c INTEGER (0..9) ]] }: without its
        // additions 30 03 80 01 FF; with b 3 and c 4 30 09 80 01 FF 81 01 03 82 01 04; b 7 is
        // out of its range.
        Coder ber = named.checks.Checks.getBERCoder();
        Object[][] rows = {{"30 03 80 01 FF", true, "{aTRUE}"}, {"30 09 80 01 FF 81 01 03 82 01 04", true, "{aTRUE,b3,c4}"},
            {"30 06 80 01 FF 81 01 07", false, "{aTRUE,b7}"}};
        for (Object[] row : rows) {
            String what = "X " + row[0];
            octetsRoundTrip(what, ber, (String) row[0], new named.checks.print_and_check.X(), (String) row[2]);
            named.checks.print_and_check.X x = (named.checks.print_and_check.X) decode(
                    what, ber, octets((String) row[0]), new named.checks.print_and_check.X());
            if (x != null) validates(what, () -> x.validate(), (Boolean) row[1]);
        }
    }

    // Every class is a decode prototype: an ENUMERATED one through an enumerator or its
    // public constructor from a number, every one through its type's newInstance(). Decoding
    // into an enumerator hands back the enumerator decoded and leaves the prototype as it was.
    static void prototypes() {
        Coder ber = named.checks.Checks.getBERCoder();
        AbstractData on = decode("F from off", ber, octets("0A 01 01"), named.checks.print_and_check.F.off);
        if (on != named.checks.print_and_check.F.on) fail("F from off: " + on);
        if (named.checks.print_and_check.F.off.longValue() != 0) fail("F.off changed by a decoding into it");
        on = decode("F from new F(0)", ber, octets("0A 01 01"), new named.checks.print_and_check.F(0));
        if (on != named.checks.print_and_check.F.on) fail("F from new F(0): " + on);
        Object[][] rows = {{named.checks.print_and_check.F._type, "0A 01 01", "on"},
            {named.checks.print_and_check.D._type, "30 03 80 01 FF", "{aTRUE}"},
            {named.checks.print_and_check.I._type, "02 01 02", "2"},
            {named.checks.print_and_check.L._type, "30 06 02 01 01 02 01 02", "{1,2}"},
            {named.checks.print_and_check.T._type, "16 03 61 62 63", "\"abc\""}};
        for (Object[] row : rows) {
            ASN1Type type = (ASN1Type) row[0];
            octetsRoundTrip("prototype " + type.newInstance().getClass().getSimpleName(), ber, (String) row[1],
                            type.newInstance(), (String) row[2]);
        }
    }

    // The classes without coder methods of their own: an ENUMERATED one has no public
    // constructor and decodes into an enumerator.
    static void plain() {
        Coder ber = named.plain.Plain.getBERCoder();
        AbstractData on = decode("plain F from off", ber, octets("0A 01 01"), named.plain.print_and_check.F.off);
        if (on != named.plain.print_and_check.F.on) fail("plain F from off: " + on);
        if (named.plain.print_and_check.F.off.longValue() != 0) fail("plain F.off changed by a decoding into it");
        octetsRoundTrip("plain D without b", ber, "30 03 80 01 FF", new named.plain.print_and_check.D(), "{aTRUE}");
        octetsRoundTrip("plain G without the group", ber, "30 03 80 01 00", new named.plain.print_and_check.G(),
                        "{aFALSE}");
        refusedOctets("plain I 2 in two octets", ber, "02 02 00 02", new named.plain.print_and_check.I());
        refusedOctets("plain W with e in two octets", ber, "30 07 80 01 05 81 02 00 01",
                      new named.plain.print_and_check.W());
    }

    public static void main(String[] args) {
        lists();
        checks();
        sizes();
        prototypes();
        plain();
        if (failures > 0) {
            System.out.println(failures + " failures");
            System.exit(1);
        }
        System.out.println("all passed");
    }
}
