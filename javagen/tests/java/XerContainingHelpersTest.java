// With a real JVM, over the tree of xer-containing-helpers.asn ("-toed -xer -cxer -per
// -uper", package demo.xh) with the static XER CONTAINING methods of the record, the
// ENUMERATED and the CHOICE placed in Holder's class: the methods write the contents of each
// value, canonical XER byte for byte as X.693's example document of the record (components
// in the canonical order of their tags, no white space) and basic XER as the same document
// with layout white space; both read back to the value. An element of another name is
// refused. Holder's XER carriers of PER contents go through the PER CONTAINING methods of
// the class: their text is the hexadecimal octets of aligned PER and the bits of unaligned
// PER that X.691 gives, and it reads back.
import com.vyr.asn1.*;
import com.vyr.coders.Coder;
import com.vyr.coders.DecoderException;
import com.vyr.coders.xer.XerCoder;
import com.vyr.coders.xer.XerReader;
import com.vyr.coders.xer.XerWriter;
import demo.xh.xercontaininghelpers.*;
import java.nio.charset.StandardCharsets;

public class XerContainingHelpersTest {
    private static int failures;

    static void check(boolean condition, String what) {
        if (!condition) {
            ++failures;
            System.out.println("FAILED: " + what);
        }
    }

    static Name name(String given, String initial, String family) {
        return new Name(new NameString(given), new NameString(initial), new NameString(family));
    }

    static PersonnelRecord record() {
        PersonnelRecord.Children children = new PersonnelRecord.Children(new ChildInformation[] {
            new ChildInformation(name("Ralph", "T", "Smith"), new Date("19571111")),
            new ChildInformation(name("Susan", "B", "Jones"), new Date("19590717"))});
        return new PersonnelRecord(name("John", "P", "Smith"), 51, new VisibleString("Director"),
                new Date("19710917"), name("Mary", "T", "Smith"), children);
    }

    // X.693's example document of the record in canonical XER: no white space, and the SET's
    // components in the canonical order of their tags (APPLICATION 1, APPLICATION 2, then
    // [0] to [3]).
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

    interface Contents {
        void write(XerCoder coder, XerWriter sink) throws Exception;
    }

    // The value's element around the contents that a method writes.
    static String document(XerCoder coder, String element, Contents contents) throws Exception {
        XerWriter sink = new XerWriter();
        sink.startTag(element);
        contents.write(coder, sink);
        sink.endTag(element);
        sink.flush();
        return new String(sink.toByteArray(), StandardCharsets.UTF_8);
    }

    static XerCoder coder(boolean canonical) {
        XerCoder coder = new XerCoder();
        if (canonical) coder.setVariant(XerCoder.cCANONICAL_XER);
        coder.enableOption(Coder.cENCDEC_CONTAINED_VALUE);
        return coder;
    }

    static String withoutLayout(String text) {
        return text.replaceAll(">\\s+<", "><").trim();
    }

    interface Reader {
        AbstractData read(XerCoder coder, XerReader source, String tag) throws Exception;
    }

    static AbstractData read(String text, Reader reader) throws Exception {
        XerCoder coder = coder(false);
        XerReader source = coder.createAsideInput(text.getBytes(StandardCharsets.UTF_8));
        return reader.read(coder, source, coder.decodeStartTag(source));
    }

    static void record_() throws Exception {
        PersonnelRecord value = record();
        String canonical = document(coder(true), "PersonnelRecord",
            (c, s) -> Holder.encode_containing_xer(c, s, value));
        check(canonical.equals(CANONICAL), "canonical record: " + canonical);
        String basic = document(coder(false), "PersonnelRecord", (c, s) -> Holder.encode_containing_xer(c, s, value));
        check(!basic.equals(CANONICAL) && withoutLayout(basic).equals(CANONICAL), "basic record: " + basic);
        for (String text : new String[] {canonical, basic}) {
            AbstractData back = read(text, (c, s, t) -> Holder.decode_containing_xer(c, s, new PersonnelRecord(), t));
            check(back instanceof PersonnelRecord && value.abstractEqualTo(back), "record read back from " + text);
        }
        // The element of another type's name is refused with a decoder exception.
        try {
            read(CANONICAL.replace("PersonnelRecord", "Other"),
                (c, s, t) -> Holder.decode_containing_xer(c, s, new PersonnelRecord(), t));
            check(false, "an element of another name was read as the record");
        } catch (DecoderException expected) {
        }
    }

    static void enumeratedAndChoice() throws Exception {
        String shade = document(coder(true), "Shade",
            (c, s) -> Holder.encode_containing_xer(c, s, Shade.Shade_dark));
        check(shade.equals("<Shade><dark/></Shade>"), "shade: " + shade);
        // An ENUMERATED value comes back as a new object.
        AbstractData dark = read("<Shade>\n  <dark/>\n</Shade>",
            (c, s, t) -> Holder.decode_containing_xer(c, s, Shade.Shade_light, t));
        check(dark instanceof Shade && ((Shade)dark).indexOf() == 1, "shade read back: " + dark);

        Pick pick = Pick.createPickWithF(true);
        String choice = document(coder(true), "Pick", (c, s) -> Holder.encode_containing_xer(c, s, pick));
        check(choice.equals("<Pick><f><true/></f></Pick>"), "pick: " + choice);
        Pick back = new Pick();
        read("<Pick>\n  <n>-7</n>\n</Pick>", (c, s, t) -> Holder.decode_containing_xer(c, s, back, t));
        check(back.getChosenFlag() == Pick.n_chosen
            && ((INTEGER)back.getChosenValue()).longValue() == -7, "pick read back: " + back);
    }

    // X.691: 300 in (0..65535) is two aligned octets, 01 2C; the CHOICE of two alternatives
    // gives its index in one bit (0 for n), then the unconstrained 5 as a length octet 01
    // and the octet 05: seventeen bits.
    static void perCarriers() throws Exception {
        Holder value = new Holder(new Holder.ViaPer(new Level(300)));
        value.viaUper = new Holder.ViaUper(Pick.createPickWithN(5));
        String text = document(coder(true), "Holder", (c, s) -> value.encode(c, s));
        String expected = "<Holder><viaPer>012C</viaPer><viaUper>00000000100000101</viaUper></Holder>";
        check(text.equals(expected), "Holder: " + text);
        Holder back = (Holder)read(text, (c, s, t) -> new Holder().decode(c, s, t));
        check(((Level)back.viaPer.getDecodedValue()).longValue() == 300, "viaPer read back");
        Pick pick = (Pick)back.viaUper.getDecodedValue();
        check(pick != null && pick.getChosenFlag() == Pick.n_chosen
            && ((INTEGER)pick.getChosenValue()).longValue() == 5, "viaUper read back: " + pick);
    }

    public static void main(String[] args) throws Exception {
        record_();
        enumeratedAndChoice();
        perCarriers();
        if (failures != 0) {
            System.out.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("XER CONTAINING methods: all checks passed");
    }
}
