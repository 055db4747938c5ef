// With a real JVM, over the time-optimized classes that jalvern writes for X.691 A.2's
// personnel record with "-toed -xer" (package demo.xb) and "-toed -cxer" (package
// demo.xc): the generated XER encoders write the record of the annex as X.693's example
// document, under basic XER with the layout white space between tags and under
// canonical XER with none and with the SET components in canonical tag order.
import com.vyr.asn1.*;
import com.vyr.coders.EncoderException;
import com.vyr.coders.xer.XerCoder;
import com.vyr.coders.xer.XerWriter;
import java.nio.charset.StandardCharsets;

public class XerPersonnelTest {
    private static int failures;

    static void check(boolean condition, String what) {
        if (!condition) {
            ++failures;
            System.out.println("FAILED: " + what);
        }
    }

    static demo.xb.x691_a2.Name basicName(String given, String initial, String family) {
        return new demo.xb.x691_a2.Name(new demo.xb.x691_a2.NameString(given),
                new demo.xb.x691_a2.NameString(initial), new demo.xb.x691_a2.NameString(family));
    }

    static demo.xc.x691_a2.Name canonicalName(String given, String initial, String family) {
        return new demo.xc.x691_a2.Name(new demo.xc.x691_a2.NameString(given),
                new demo.xc.x691_a2.NameString(initial), new demo.xc.x691_a2.NameString(family));
    }

    static demo.xb.x691_a2.PersonnelRecord basicRecord() {
        demo.xb.x691_a2.PersonnelRecord.Children children = new demo.xb.x691_a2.PersonnelRecord.Children(
            new demo.xb.x691_a2.ChildInformation[] {
                new demo.xb.x691_a2.ChildInformation(basicName("Ralph", "T", "Smith"), new demo.xb.x691_a2.Date("19571111")),
                new demo.xb.x691_a2.ChildInformation(basicName("Susan", "B", "Jones"), new demo.xb.x691_a2.Date("19590717"))});
        return new demo.xb.x691_a2.PersonnelRecord(basicName("John", "P", "Smith"), new VisibleString("Director"), 51,
                new demo.xb.x691_a2.Date("19710917"), basicName("Mary", "T", "Smith"), children);
    }

    static demo.xc.x691_a2.PersonnelRecord canonicalRecord() {
        demo.xc.x691_a2.PersonnelRecord.Children children = new demo.xc.x691_a2.PersonnelRecord.Children(
            new demo.xc.x691_a2.ChildInformation[] {
                new demo.xc.x691_a2.ChildInformation(canonicalName("Ralph", "T", "Smith"), new demo.xc.x691_a2.Date("19571111")),
                new demo.xc.x691_a2.ChildInformation(canonicalName("Susan", "B", "Jones"), new demo.xc.x691_a2.Date("19590717"))});
        return new demo.xc.x691_a2.PersonnelRecord(canonicalName("John", "P", "Smith"), 51,
                new VisibleString("Director"), new demo.xc.x691_a2.Date("19710917"), canonicalName("Mary", "T", "Smith"), children);
    }

    // X.693's example document of the record, without the white space between its tags.
    static final String BASIC = "<PersonnelRecord>"
        + "<name><givenName>John</givenName><initial>P</initial><familyName>Smith</familyName></name>"
        + "<title>Director</title>"
        + "<number>51</number>"
        + "<dateOfHire>19710917</dateOfHire>"
        + "<nameOfSpouse><givenName>Mary</givenName><initial>T</initial><familyName>Smith</familyName></nameOfSpouse>"
        + "<children>"
        + "<ChildInformation><name><givenName>Ralph</givenName><initial>T</initial><familyName>Smith</familyName></name>"
        + "<dateOfBirth>19571111</dateOfBirth></ChildInformation>"
        + "<ChildInformation><name><givenName>Susan</givenName><initial>B</initial><familyName>Jones</familyName></name>"
        + "<dateOfBirth>19590717</dateOfBirth></ChildInformation>"
        + "</children>"
        + "</PersonnelRecord>";

    // The canonical document: no white space at all, and the SET's components in the
    // canonical order of their tags (APPLICATION 1, APPLICATION 2, then [0] to [3]).
    static final String CANONICAL = "<PersonnelRecord>"
        + "<name><givenName>John</givenName><initial>P</initial><familyName>Smith</familyName></name>"
        + "<number>51</number>"
        + "<title>Director</title>"
        + "<dateOfHire>19710917</dateOfHire>"
        + "<nameOfSpouse><givenName>Mary</givenName><initial>T</initial><familyName>Smith</familyName></nameOfSpouse>"
        + "<children>"
        + "<ChildInformation><name><givenName>Ralph</givenName><initial>T</initial><familyName>Smith</familyName></name>"
        + "<dateOfBirth>19571111</dateOfBirth></ChildInformation>"
        + "<ChildInformation><name><givenName>Susan</givenName><initial>B</initial><familyName>Jones</familyName></name>"
        + "<dateOfBirth>19590717</dateOfBirth></ChildInformation>"
        + "</children>"
        + "</PersonnelRecord>";

    public static void main(String[] args) throws Exception {
        // Basic XER: the document with its layout, equal to the example once the white
        // space between tags is gone.
        XerCoder coder = new XerCoder();
        XerWriter sink = new XerWriter();
        sink.startTag("PersonnelRecord");
        basicRecord().encode(coder, sink);
        sink.endTag("PersonnelRecord");
        String basic = new String(sink.toByteArray(), StandardCharsets.UTF_8);
        check(basic.contains(">\n"), "basic XER lays the document out on lines: " + basic);
        String stripped = basic.replaceAll(">\\s+<", "><");
        check(stripped.equals(BASIC), "basic XER:\n" + stripped + "\nexpected\n" + BASIC);

        // Canonical XER: byte for byte.
        XerCoder canonicalCoder = new XerCoder();
        canonicalCoder.setVariant(XerCoder.cCANONICAL_XER);
        XerWriter canonicalSink = new XerWriter();
        canonicalSink.startTag("PersonnelRecord");
        canonicalRecord().encode(canonicalCoder, canonicalSink);
        canonicalSink.endTag("PersonnelRecord");
        byte[] canonical = canonicalSink.toByteArray();
        check(java.util.Arrays.equals(canonical, CANONICAL.getBytes(StandardCharsets.UTF_8)),
              "canonical XER:\n" + new String(canonical, StandardCharsets.UTF_8) + "\nexpected\n" + CANONICAL);

        // The project's coders write the whole document: the PDU element, named by the
        // type, around what the generated method writes (X.693: the XMLTypedValue of the
        // PDU), for the SET PersonnelRecord and the SEQUENCE AllOpt of demo.kinds.
        java.io.ByteArrayOutputStream out = new java.io.ByteArrayOutputStream();
        ASN1Project.createXERCoder(new demo.xb.Xb()).encode(basicRecord(), out);
        String document = new String(out.toByteArray(), StandardCharsets.UTF_8);
        check(document.replaceAll(">\\s+<", "><").equals(BASIC), "XERCoder.encode:\n" + document + "\nexpected\n" + BASIC);
        out.reset();
        ASN1Project.createCXERCoder(new demo.xc.Xc()).encode(canonicalRecord(), out);
        document = new String(out.toByteArray(), StandardCharsets.UTF_8);
        check(document.equals(CANONICAL), "CXERCoder.encode:\n" + document + "\nexpected\n" + CANONICAL);
        out.reset();
        ASN1Project.createXERCoder(new demo.kinds.Kinds()).encode(new demo.kinds.m.AllOpt(5, true), out);
        document = new String(out.toByteArray(), StandardCharsets.UTF_8);
        // the layout of basic XER: each component on a line of its own, two blanks in
        String allOpt = "<AllOpt>\n  <a>5</a>\n  <b><true/></b>\n</AllOpt>";
        check(document.equals(allOpt), "XERCoder.encode of a SEQUENCE:\n" + document + "\nexpected\n" + allOpt);

        // A broken component names its path: a null given name fails inside name.
        demo.xb.x691_a2.PersonnelRecord broken = basicRecord();
        broken.name.givenName = null;
        try {
            broken.encode(coder, new XerWriter());
            check(false, "a record without a given name was encoded");
        } catch (EncoderException e) {
            check(String.valueOf(e.getMessage()).contains("givenName"), "the failure names givenName: " + e.getMessage());
        }

        if (failures > 0) System.exit(1);
        System.out.println("all checks passed");
    }
}
