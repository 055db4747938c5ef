// Runs the BER and DER methods that jalvern -toed writes for the personnel record of the
// X.690 annex (testdata/values/ber_personnel.asn, package demo.pr.berpersonnel): the record
// encodes under BER to the octets of the annex (definite lengths, SET components in the
// order of their definition) and under DER with the SET components in the canonical order
// of their tags; it decodes from both and from a form with indefinite lengths and a
// constructed string; faults give their descriptors. Prints "PersonnelRoundTrip: passed"
// or the failures and exits 1.
import com.vyr.asn1.VisibleString;
import com.vyr.coders.DecoderException;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.DecoderInput;
import com.vyr.coders.ber.DecoderInputByteBuffer;
import com.vyr.coders.ber.EncoderOutput;
import com.vyr.coders.der.DerCoder;
import com.vyr.util.ExceptionDescriptor;
import demo.pr.berpersonnel.ChildInformation;
import demo.pr.berpersonnel.EmployeeNumber;
import demo.pr.berpersonnel.Name;
import demo.pr.berpersonnel.PersonnelRecord;

public class PersonnelRoundTrip {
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

    static String text(String s) {
        StringBuilder out = new StringBuilder();
        for (char c : s.toCharArray())
            out.append(String.format(" %02X", (int) c));
        return out.toString();
    }

    // A VisibleString (1A) and a name: [APPLICATION 1] IMPLICIT SEQUENCE (61).
    static String vis(String s) {
        return String.format("1A %02X", s.length()) + text(s);
    }

    static String name(String given, String initial, String family) {
        String contents = vis(given) + " " + vis(initial) + " " + vis(family);
        return String.format("61 %02X ", octets(contents).length) + contents;
    }

    static VisibleString v(String s) {
        return new VisibleString(s);
    }

    static Name n(String given, String initial, String family) {
        return new Name(v(given), v(initial), v(family));
    }

    static PersonnelRecord record() {
        PersonnelRecord r = new PersonnelRecord();
        r.name = n("John", "P", "Smith");
        r.title = v("Director");
        r.number = new EmployeeNumber(51);
        r.dateOfHire = new demo.pr.berpersonnel.Date("19710917");
        r.nameOfSpouse = n("Mary", "T", "Smith");
        r.children = new PersonnelRecord.Children(new ChildInformation[] {
            new ChildInformation(n("Ralph", "T", "Smith"), new demo.pr.berpersonnel.Date("19571111")),
            new ChildInformation(n("Susan", "B", "Jones"), new demo.pr.berpersonnel.Date("19590717"))});
        return r;
    }

    // The static type of the coder picks the method: encode(BerCoder, ...) or encode(DerCoder, ...).
    static String encode(PersonnelRecord r, boolean der) throws Exception {
        EncoderOutput sink = new EncoderOutput();
        int count = der ? r.encode(new DerCoder(), sink) : r.encode(new BerCoder(), sink);
        byte[] bytes = sink.toByteArray();
        if (count != bytes.length) fail("the encoder counts " + count + " octets of " + bytes.length);
        return hex(bytes);
    }

    static PersonnelRecord decode(String input) throws Exception {
        byte[] bytes = octets(input);
        DecoderInput source = new DecoderInputByteBuffer(bytes);
        int tag = source.decodeTagLength();
        PersonnelRecord r = (PersonnelRecord) new PersonnelRecord().decode(new BerCoder(), source, tag);
        if (source.position() != bytes.length) fail((bytes.length - source.position()) + " octets left after " + input);
        return r;
    }

    static void refused(String what, String input, ExceptionDescriptor expected) {
        try {
            decode(input);
            fail(what + ": nothing was thrown");
        } catch (DecoderException e) {
            if (e.getDescriptor() != expected) fail(what + ": " + e.getMessage() + " instead of " + expected);
        } catch (Exception e) {
            fail(what + ": " + e);
        }
    }

    public static void main(String[] args) throws Exception {
        // The annex's encoding: 60 81 85, then the components as the SET defines them.
        String nameJohn = name("John", "P", "Smith");
        String title = "A0 0A " + vis("Director");
        String number = "42 01 33";
        String hired = "A1 0A 43 08" + text("19710917");
        String spouse = "A2 12 " + name("Mary", "T", "Smith");
        String child1 = "31 1F " + name("Ralph", "T", "Smith") + " A0 0A 43 08" + text("19571111");
        String child2 = "31 1F " + name("Susan", "B", "Jones") + " A0 0A 43 08" + text("19590717");
        String children = "A3 42 " + child1 + " " + child2;
        String ber = "60 81 85 " + String.join(" ", nameJohn, title, number, hired, spouse, children);
        // DER: [APPLICATION 1] and [APPLICATION 2] before [0], [1], [2], [3].
        String der = "60 81 85 " + String.join(" ", nameJohn, number, title, hired, spouse, children);
        if (octets(ber).length != 0x85 + 3) fail("the annex encoding is " + octets(ber).length + " octets");

        String got = encode(record(), false);
        if (!got.equals(ber)) fail("BER: " + got + "\n  instead of " + ber);
        got = encode(record(), true);
        if (!got.equals(der)) fail("DER: " + got + "\n  instead of " + der);

        // Indefinite lengths, a constructed VisibleString (segments are OCTET STRINGs) and
        // the DER order decode to the same record.
        String indefinite = "60 80 61 80 " + vis("John") + " " + vis("P") + " 3A 80 04 02" + text("Sm") + " 04 03"
            + text("ith") + " 00 00 00 00 A0 80 " + vis("Director") + " 00 00 " + number + " " + hired + " " + spouse
            + " A3 80 " + child1 + " " + child2 + " 00 00 00 00";
        for (String input : new String[] {ber, der, indefinite}) {
            PersonnelRecord r = decode(input);
            String again = encode(r, false);
            if (!again.equals(ber)) fail("decoded from " + input + "\n  encodes to " + again);
            if (!r.name.familyName.stringValue().equals("Smith") || r.number.longValue() != 51
                || r.children.elements.size() != 2)
                fail("decoded from " + input + ": the components differ");
        }

        refused("a length that ends inside a component", "60 81 84 " + ber.substring(9), ExceptionDescriptor._inconsis_len);
        refused("a repeated component", "60 06 42 01 33 42 01 33", ExceptionDescriptor._field_repeat);
        refused("a missing component", "60 03 42 01 33", ExceptionDescriptor._field_omit);

        if (failures == 0)
            System.out.println("PersonnelRoundTrip: passed");
        else
            System.exit(1);
    }
}
