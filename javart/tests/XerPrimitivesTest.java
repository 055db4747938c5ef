// The XER writer, tokenizer and coder helpers as generated coder methods use them: the
// PersonnelRecord of X.693's example written and read back in basic and canonical XER,
// character escapes, REAL forms, the canonical order of SET OF elements, the tokenizer over
// the parts of an XML document that carry no value, and bad input, which must give a
// DecoderException and never another exception.
import com.vyr.asn1.BitString;
import com.vyr.asn1.Real;
import com.vyr.coders.DecoderException;
import com.vyr.coders.xer.OpenTypeDecoderStream;
import com.vyr.coders.xer.SetOfEncodings;
import com.vyr.coders.xer.XerCoder;
import com.vyr.coders.xer.XerReader;
import com.vyr.coders.xer.XerReal;
import com.vyr.coders.xer.XerWriter;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

public class XerPrimitivesTest {
    public static void main(String[] args) throws Exception {
        personnelRecordBasic();
        personnelRecordCanonical();
        personnelRecordDecodes();
        layout();
        characterEscapes();
        stringsAndBinaries();
        reals();
        setOfOrder();
        tokenizer();
        badInput();
        openTypes();
        identifiersAndTimes();
        mutatedDocuments();
        Check.done("XerPrimitivesTest");
    }

    // ---- the record of X.693's example ----

    static final class Name {
        String given, initial, family;

        Name(String given, String initial, String family) {
            this.given = given;
            this.initial = initial;
            this.family = family;
        }

        @Override
        public boolean equals(Object o) {
            return o instanceof Name && ((Name) o).given.equals(given) && ((Name) o).initial.equals(initial)
                    && ((Name) o).family.equals(family);
        }

        @Override
        public int hashCode() {
            return given.hashCode();
        }
    }

    static final class Record {
        Name name, spouse;
        String title, dateOfHire;
        long number;
        List<Name> childNames = new ArrayList<>();
        List<String> childBirths = new ArrayList<>();
    }

    static Record john() {
        Record r = new Record();
        r.name = new Name("John", "P", "Smith");
        r.title = "Director";
        r.number = 51;
        r.dateOfHire = "19710917";
        r.spouse = new Name("Mary", "T", "Smith");
        r.childNames.add(new Name("Ralph", "T", "Smith"));
        r.childBirths.add("19571111");
        r.childNames.add(new Name("Susan", "B", "Jones"));
        r.childBirths.add("19590717");
        return r;
    }

    // The statements generated encoders write: newline, start tag, value, end tag.
    static void component(XerCoder coder, XerWriter sink, String tag, String text) throws Exception {
        coder.newline(sink);
        sink.startTag(tag);
        coder.encodeString(text, sink);
        sink.endTag(tag);
    }

    static void encodeName(XerCoder coder, XerWriter sink, Name n) throws Exception {
        coder.indent();
        component(coder, sink, "givenName", n.given);
        component(coder, sink, "initial", n.initial);
        component(coder, sink, "familyName", n.family);
        coder.undent();
        coder.newline(sink);
    }

    static void encodeNameComponent(XerCoder coder, XerWriter sink, String tag, Name n) throws Exception {
        coder.newline(sink);
        sink.startTag(tag);
        encodeName(coder, sink, n);
        sink.endTag(tag);
    }

    static void encodeChildren(XerCoder coder, XerWriter sink, Record r) throws Exception {
        coder.newline(sink);
        sink.startTag("children");
        coder.indent();
        for (int i = 0; i < r.childNames.size(); ++i) {
            coder.newline(sink);
            sink.startTag("ChildInformation");
            coder.indent();
            encodeNameComponent(coder, sink, "name", r.childNames.get(i));
            component(coder, sink, "dateOfBirth", r.childBirths.get(i));
            coder.undent();
            coder.newline(sink);
            sink.endTag("ChildInformation");
        }
        coder.undent();
        coder.newline(sink);
        sink.endTag("children");
    }

    static String encodeRecord(XerCoder coder, Record r) throws Exception {
        XerWriter sink = new XerWriter();
        sink.startTag("PersonnelRecord");
        coder.indent();
        encodeNameComponent(coder, sink, "name", r.name);
        if (coder.isCanonical()) {
            // Canonical XER writes the components of a SET in the canonical order of their tags:
            // number [APPLICATION 2] before title [0].
            coder.newline(sink);
            sink.startTag("number");
            sink.write(Long.toString(r.number));
            sink.endTag("number");
            component(coder, sink, "title", r.title);
        } else {
            component(coder, sink, "title", r.title);
            coder.newline(sink);
            sink.startTag("number");
            sink.write(Long.toString(r.number));
            sink.endTag("number");
        }
        component(coder, sink, "dateOfHire", r.dateOfHire);
        encodeNameComponent(coder, sink, "nameOfSpouse", r.spouse);
        encodeChildren(coder, sink, r);
        coder.undent();
        coder.newline(sink);
        sink.endTag("PersonnelRecord");
        sink.flush();
        return new String(sink.toByteArray(), java.nio.charset.StandardCharsets.UTF_8);
    }

    // X.693's example of the record in basic XER, as the standard lays it out.
    static final String X693_BASIC =
        "<PersonnelRecord>\n"
        + "    <name>\n"
        + "        <givenName>John</givenName>\n"
        + "        <initial>P</initial>\n"
        + "        <familyName>Smith</familyName>\n"
        + "    </name>\n"
        + "    <title>Director</title>\n"
        + "    <number>51</number>\n"
        + "    <dateOfHire>19710917</dateOfHire>\n"
        + "    <nameOfSpouse>\n"
        + "        <givenName>Mary</givenName>\n"
        + "        <initial>T</initial>\n"
        + "        <familyName>Smith</familyName>\n"
        + "    </nameOfSpouse>\n"
        + "    <children>\n"
        + "        <ChildInformation>\n"
        + "            <name>\n"
        + "                <givenName>Ralph</givenName>\n"
        + "                <initial>T</initial>\n"
        + "                <familyName>Smith</familyName>\n"
        + "            </name>\n"
        + "            <dateOfBirth>19571111</dateOfBirth>\n"
        + "        </ChildInformation>\n"
        + "        <ChildInformation>\n"
        + "            <name>\n"
        + "                <givenName>Susan</givenName>\n"
        + "                <initial>B</initial>\n"
        + "                <familyName>Jones</familyName>\n"
        + "            </name>\n"
        + "            <dateOfBirth>19590717</dateOfBirth>\n"
        + "        </ChildInformation>\n"
        + "    </children>\n"
        + "</PersonnelRecord>";

    static final String CANONICAL =
        "<PersonnelRecord><name><givenName>John</givenName><initial>P</initial><familyName>Smith</familyName></name>"
        + "<number>51</number><title>Director</title><dateOfHire>19710917</dateOfHire>"
        + "<nameOfSpouse><givenName>Mary</givenName><initial>T</initial><familyName>Smith</familyName></nameOfSpouse>"
        + "<children><ChildInformation><name><givenName>Ralph</givenName><initial>T</initial><familyName>Smith</familyName></name>"
        + "<dateOfBirth>19571111</dateOfBirth></ChildInformation>"
        + "<ChildInformation><name><givenName>Susan</givenName><initial>B</initial><familyName>Jones</familyName></name>"
        + "<dateOfBirth>19590717</dateOfBirth></ChildInformation></children></PersonnelRecord>";

    /** White space alone between tags removed, and <a></a> and <a /> written <a/>. */
    static String normalized(String xml) {
        return xml.replaceAll(">\\s+<", "><").replaceAll("<([A-Za-z_][-\\w.:]*)\\s*/>", "<$1/>")
                .replaceAll("<([A-Za-z_][-\\w.:]*)></\\1>", "<$1/>").trim();
    }

    static void personnelRecordBasic() throws Exception {
        String basic = encodeRecord(new XerCoder(), john());
        Check.equal(normalized(X693_BASIC), normalized(basic), "the record in basic XER, as X.693's example");
        Check.isTrue(basic.startsWith("<PersonnelRecord>\n  <name>\n    <givenName>John</givenName>"),
                "basic XER puts nested elements on lines of their own, indented: " + basic);
    }

    static void personnelRecordCanonical() throws Exception {
        XerCoder coder = new XerCoder();
        coder.setVariant(XerCoder.cCANONICAL_XER);
        Check.isTrue(coder.isCanonical(), "the canonical variant is chosen");
        Check.equal(CANONICAL, encodeRecord(coder, john()), "the record in canonical XER, byte for byte");
        Check.fails(IllegalArgumentException.class, () -> coder.setVariant(7), "an unknown variant");
        Check.isTrue(coder.toString() == XerCoder.XER_CODER, "toString hands back the rule constant itself");
        XerCoder copy = new XerCoder(coder);
        Check.isTrue(copy.isCanonical(), "a coder made from another keeps its variant");
        copy.enableOption(0x6);
        Check.isTrue(copy.getOption(0x2) && copy.getOption(0x6) && !copy.getOption(0x1) && !copy.getOption(0x3),
                "options are bit masks, all of whose bits must be set");
        copy.disableOption(0x4);
        Check.isTrue(copy.getOption(0x2) && !copy.getOption(0x4), "an option turned off");
    }

    // The reading shapes of generated decoders: a tag, its name tested, the content, the end tag.
    static Name decodeName(XerCoder coder, XerReader source, String outer) throws Exception {
        Name n = new Name(null, null, null);
        for (;;) {
            String tag = coder.decodeTag(source);
            if (coder.isEndTag()) {
                require(outer.equals(tag), "</" + tag + "> closes <" + outer + ">");
                break;
            }
            String text = coder.decodeString8(source);
            coder.decodeEndTag(source, tag);
            if (tag.equals("givenName")) n.given = text;
            else if (tag.equals("initial")) n.initial = text;
            else if (tag.equals("familyName")) n.family = text;
            else throw new DecoderException("unknown component " + tag);
        }
        return n;
    }

    static void require(boolean condition, String what) throws DecoderException {
        if (!condition) throw new DecoderException(what);
    }

    static Record decodeRecord(String text) throws Exception {
        XerCoder coder = new XerCoder();
        XerReader source = new XerReader(text);
        require(coder.decodeStartTag(source).equals("PersonnelRecord"), "the PDU's element is no PersonnelRecord");
        Record r = new Record();
        for (;;) {
            String tag = coder.decodeTag(source);
            if (coder.isEndTag()) {
                require(tag.equals("PersonnelRecord"), "</" + tag + "> closes the record");
                break;
            }
            switch (tag) {
                case "name": r.name = decodeName(coder, source, tag); break;
                case "nameOfSpouse": r.spouse = decodeName(coder, source, tag); break;
                case "title": r.title = coder.getString(source); coder.decodeEndTag(source, tag); break;
                case "dateOfHire": r.dateOfHire = coder.getString(source); coder.decodeEndTag(source, tag); break;
                case "number": {
                    String content = coder.getString(source);
                    try {
                        r.number = Long.parseLong(content);
                    } catch (NumberFormatException e) {
                        throw new DecoderException("bad number " + content);
                    }
                    coder.decodeEndTag(source, tag);
                    break;
                }
                case "children":
                    if (coder.isEmptyElement()) break;
                    for (;;) {
                        String child = coder.decodeTag(source);
                        if (coder.isEndTag()) break;
                        require(child.equals("ChildInformation"), "<" + child + "> in children");
                        coder.decodeTag(source);
                        r.childNames.add(decodeName(coder, source, "name"));
                        coder.decodeTag(source);
                        r.childBirths.add(coder.getString(source));
                        coder.decodeEndTag(source, "dateOfBirth");
                        coder.decodeEndTag(source, "ChildInformation");
                    }
                    break;
                default: throw new DecoderException("unknown component " + tag);
            }
        }
        return r;
    }

    static void checkJohn(Record r, String what) {
        Record j = john();
        Check.equal(j.name, r.name, what + ": name");
        Check.equal(j.title, r.title, what + ": title");
        Check.equal(j.number, r.number, what + ": number");
        Check.equal(j.dateOfHire, r.dateOfHire, what + ": dateOfHire");
        Check.equal(j.spouse, r.spouse, what + ": nameOfSpouse");
        Check.equal(j.childNames, r.childNames, what + ": the children's names");
        Check.equal(j.childBirths, r.childBirths, what + ": the children's dates of birth");
    }

    static void personnelRecordDecodes() throws Exception {
        checkJohn(decodeRecord(X693_BASIC), "X.693's basic text");
        checkJohn(decodeRecord(CANONICAL), "the canonical text");
        checkJohn(decodeRecord("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a record -->\n" + X693_BASIC + "\n"),
                "with a declaration and a comment before the element");
        // The same value with the attributes, comments and references that XML permits anywhere.
        String dressed = X693_BASIC.replace("<title>Director</title>", "<title\n>Dir<!-- x -->ec&#x74;or</title>")
                .replace("<name>", "<name >").replace("<number>51</number>", "<number><![CDATA[51]]></number>");
        checkJohn(decodeRecord(dressed), "tags with white space, comments, CDATA and character references");
    }

    static void layout() throws Exception {
        XerCoder coder = new XerCoder();
        XerWriter sink = new XerWriter();
        sink.startTag("A");
        coder.indent();
        coder.newline(sink);
        sink.startTag("b");
        sink.emptyElement("true");
        sink.endTag("b");
        coder.undent();
        coder.newline(sink);
        sink.endTag("A");
        Check.equal("<A>\n  <b><true/></b>\n</A>", sink.toString(), "basic XER layout");
        coder.undent();
        coder.undent();
        coder.newline(sink);
        Check.isTrue(sink.toString().endsWith("</A>\n"), "undent below the outermost level stays at it");
    }

    static void characterEscapes() throws Exception {
        String[][] cases = {
            {"a<b&c>d", "a&lt;b&amp;c&gt;d"},
            {"line\nnext", "line<lf/>next"},
            {"\t\r\u0000\u001f\u007f", "<tab/><cr/><nul/><is1/><del/>"},
            {"\"quoted\" 'single'", "\"quoted\" 'single'"},
            {"\u00e9\u1010\ud83d\ude00", "\u00e9\u1010\ud83d\ude00"},
        };
        for (String[] c : cases) {
            XerWriter sink = new XerWriter();
            new XerCoder().encodeString(c[0], sink);
            Check.equal(c[1], sink.toString(), "escapes of " + c[0]);
            XerCoder coder = new XerCoder();
            XerReader source = new XerReader("<s>" + c[1] + "</s>");
            coder.decodeTag(source);
            Check.equal(c[0], coder.decodeString8(source), "the escaped text reads back: " + c[1]);
            coder.decodeEndTag(source, "s");
        }
        for (String lone : new String[] {"a\ud800", "\udc00b", "\ude00\ud83d"})
            Check.fails(com.vyr.coders.EncoderException.class, () -> new XerCoder().encodeString(lone, new XerWriter()),
                    "half of a surrogate pair cannot go out as UTF-8");
        XerWriter octets = new XerWriter();
        new XerCoder().encodeString("\u00e9\u20ac", octets);
        Check.isTrue(Arrays.equals(new byte[] {(byte) 0xC3, (byte) 0xA9, (byte) 0xE2, (byte) 0x82, (byte) 0xAC},
                octets.toByteArray()), "text goes out as UTF-8");
        String[][] references = {
            {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
            {"a&#4112;c", "a\u1010c"},
            {"&#x1F600;", "\ud83d\ude00"},
            {"&#65;&#x42;", "AB"},
            {"&#00000000065;&#x0000000042;", "AB"},
        };
        for (String[] c : references) {
            XerCoder coder = new XerCoder();
            XerReader source = new XerReader("<s>" + c[0] + "</s>");
            coder.decodeTag(source);
            Check.equal(c[1], coder.getString(source), "references in " + c[0]);
        }
        XerCoder coder = new XerCoder();
        XerReader empty = new XerReader("<s/>");
        coder.decodeTag(empty);
        Check.equal(XerReader.EMPTY_ELEMENT, coder.getTokenID(), "token id 4 for an empty element");
        Check.equal("", coder.getString(empty), "an empty element holds the empty string");
    }

    static void stringsAndBinaries() throws Exception {
        XerCoder coder = new XerCoder();
        XerWriter sink = new XerWriter();
        coder.encodeOctetString(new byte[] {0x01, 0x23, (byte) 0xAB, (byte) 0xFF}, sink);
        sink.write("|");
        coder.encodeBitString(new BitString(new byte[] {(byte) 0xA5, (byte) 0x80}, 9), sink);
        Check.equal("0123ABFF|101001011", sink.toString(), "OCTET STRING as hexadecimal digits, BIT STRING as 0 and 1");
        XerReader source = new XerReader("<o>01 23\nab Ff</o><b> 1010 0101 1 </b><u>18446744073709551615</u>");
        coder.decodeTag(source);
        Check.isTrue(Arrays.equals(new byte[] {0x01, 0x23, (byte) 0xAB, (byte) 0xFF}, coder.decodeOctetString(source)),
                "hexadecimal digits of either case with white space between them");
        coder.decodeEndTag(source, "o");
        coder.decodeTag(source);
        BitString filled = new BitString(new byte[] {0x7F}, 8);
        coder.decodeBitString(filled, source);
        Check.equal(new BitString(new byte[] {(byte) 0xA5, (byte) 0x80}, 9), filled, "bits with white space, into the object");
        Check.equal(9, filled.getSize(), "the object's size is the number of bits read");
        coder.decodeEndTag(source, "b");
        coder.decodeTag(source);
        Check.equal(-1L, coder.decodeUnsignedLong(coder.getString(source)), "the largest unsigned 64-bit value");
        Check.fails(NumberFormatException.class, () -> coder.decodeUnsignedLong("-1"), "a negative unsigned value");
        Check.fails(NumberFormatException.class, () -> coder.decodeUnsignedLong("\u0661\u0662"), "digits of another script");
        Check.fails(NumberFormatException.class, () -> coder.decodeUnsignedLong(" 1"), "white space");
        Check.fails(NumberFormatException.class, () -> coder.decodeUnsignedLong("18446744073709551616"), "beyond 64 bits");
        String[] names = {"red", "green", "blue"};
        Check.equal(2, coder.resolveName(names, "blue"), "an enumerator's index");
        Check.equal(-1, coder.resolveName(names, "Blue"), "names are case sensitive");
        XerReader booleans = new XerReader("<f>\n  <true/>\n</f><g><false></false></g><h><maybe/></h>");
        coder.decodeTag(booleans);
        Check.isTrue(coder.decodeBoolean(booleans), "<true/> with white space around it");
        coder.decodeEndTag(booleans, "f");
        coder.decodeTag(booleans);
        Check.isTrue(!coder.decodeBoolean(booleans), "<false></false> is the empty element <false/>");
        coder.decodeEndTag(booleans, "g");
        coder.decodeTag(booleans);
        Check.fails(DecoderException.class, () -> coder.decodeBoolean(booleans), "<maybe/> is no BOOLEAN");
    }

    static void reals() throws Exception {
        Object[][] forms = {
            {0.0, "0"}, {-0.0, "-0"}, {1.0, "1E0"}, {10.0, "1E1"}, {-2.0, "-2E0"}, {0.31, "3.1E-1"},
            {2000.0, "2E3"}, {123.45, "1.2345E2"}, {-0.0025, "-2.5E-3"}, {1e300, "1E300"},
            {Double.POSITIVE_INFINITY, "<PLUS-INFINITY/>"}, {Double.NEGATIVE_INFINITY, "<MINUS-INFINITY/>"},
            {Double.NaN, "<NOT-A-NUMBER/>"},
        };
        for (Object[] f : forms) {
            XerWriter sink = new XerWriter();
            XerReal.encodeBinary_Def(new XerCoder(), new Real((Double) f[0]), sink);
            Check.equal(f[1], sink.toString(), "REAL " + f[0]);
            XerCoder coder = new XerCoder();
            XerReader source = new XerReader("<r>" + f[1] + "</r>");
            coder.decodeTag(source);
            Real back = new Real();
            XerReal.decode(coder, back, source);
            Check.equal(Double.doubleToLongBits((Double) f[0]), Double.doubleToLongBits(back.doubleValue()), "REAL reads back: " + f[1]);
            coder.decodeEndTag(source, "r");
        }
        Object[][] texts = {
            {"1.0E0", 1.0}, {"2.0E3", 2000.0}, {"0.31E0", 0.31}, {"123.45", 123.45}, {".5", 0.5}, {"5.", 5.0},
            {"+1.5e+3", 1500.0}, {"-7", -7.0}, {"INF", Double.POSITIVE_INFINITY}, {"-INF", Double.NEGATIVE_INFINITY},
            {" 42 ", 42.0}, {"\n <NOT-A-NUMBER/> \n", Double.NaN},
        };
        for (Object[] t : texts) {
            XerCoder coder = new XerCoder();
            XerReader source = new XerReader("<r>" + t[0] + "</r>");
            coder.decodeTag(source);
            Check.equal(t[1], XerReal.decode(coder, source), "REAL text " + t[0]);
        }
        Object[][] decimals = {
            {new com.vyr.asn1.DecimalReal("123.4500"), "1.2345E2"}, {new com.vyr.asn1.DecimalReal("-0.000123"), "-1.23E-4"},
            {new com.vyr.asn1.DecimalReal("12345678901234567890.5"), "1.23456789012345678905E19"},
            {new com.vyr.asn1.DecimalReal("0.00"), "0"}, {new com.vyr.asn1.DecimalReal(Double.NaN), "<NOT-A-NUMBER/>"},
        };
        for (Object[] d : decimals) {
            XerWriter sink = new XerWriter();
            XerReal.encodeDecimal_Def(new XerCoder(), (com.vyr.asn1.DecimalReal) d[0], sink);
            Check.equal(d[1], sink.toString(), "decimal REAL " + d[0]);
        }
        Object[][] mixed = {{"2.50", "2.5E0"}, {"-0.0", "-0"}, {"1e2", "1E2"}, {"0.1", "1E-1"}};
        for (Object[] m : mixed) {
            XerWriter sink = new XerWriter();
            XerReal.encodeMixed_Def(new XerCoder(), new com.vyr.asn1.MixedReal((String) m[0]), sink);
            Check.equal(m[1], sink.toString(), "mixed REAL given as " + m[0]);
        }
        Object[][] decimalTexts = {
            {"12345678901234567890.5", new java.math.BigDecimal("12345678901234567890.5")},
            {"0", java.math.BigDecimal.ZERO}, {"-0", null}, {"<MINUS-INFINITY/>", null},
        };
        for (Object[] d : decimalTexts) {
            XerCoder coder = new XerCoder();
            XerReader source = new XerReader("<r>" + d[0] + "</r>");
            coder.decodeTag(source);
            com.vyr.asn1.DecimalReal value = new com.vyr.asn1.DecimalReal("5");
            XerReal.decode(coder, value, source);
            Check.equal(d[1], value.decimalValue(), "the exact decimal value of " + d[0]);
        }
        XerCoder minusZero = new XerCoder();
        XerReader mz = new XerReader("<r>-0</r>");
        minusZero.decodeTag(mz);
        com.vyr.asn1.DecimalReal negative = new com.vyr.asn1.DecimalReal("5");
        XerReal.decode(minusZero, negative, mz);
        Check.equal(Double.doubleToLongBits(-0.0), Double.doubleToLongBits(negative.doubleValue()), "minus zero into a decimal REAL");
        XerCoder mixedCoder = new XerCoder();
        XerReader mixedSource = new XerReader("<r>2.50</r>");
        mixedCoder.decodeTag(mixedSource);
        com.vyr.asn1.MixedReal kept = new com.vyr.asn1.MixedReal();
        XerReal.decode(mixedCoder, kept, mixedSource);
        Check.equal("2.50", kept.getDecimal(), "a mixed REAL keeps the number's text");
        for (String bad : new String[] {"", "1e", "0x10", "Infinity", "1d", "1,5", "<PLUS/>", "--1", "1e400", "-2E999999999"}) {
            XerCoder coder = new XerCoder();
            XerReader source = new XerReader("<r>" + bad + "</r>");
            coder.decodeTag(source);
            Check.fails(DecoderException.class, () -> XerReal.decode(coder, source), "bad REAL text '" + bad + "'");
        }
    }

    static void setOfOrder() throws Exception {
        XerCoder coder = new XerCoder();
        coder.setVariant(XerCoder.cCANONICAL_XER);
        XerWriter sink = new XerWriter();
        sink.startTag("S");
        String[] values = {"10", "9", "1", "-3", "100"};
        SetOfEncodings stream = new SetOfEncodings(sink, values.length, 1);
        for (String v : values) {
            stream.startTag("INTEGER");
            stream.write(v);
            stream.endTag("INTEGER");
            stream.markElement();
        }
        stream.flush();
        sink.endTag("S");
        // "-" (0x2D) sorts before the digits; after "<INTEGER>1" the octet "0" (0x30) of 100 and
        // 10 precedes the "<" (0x3C) of 1's end tag, and likewise 100 precedes 10; "9" comes last.
        Check.equal("<S><INTEGER>-3</INTEGER><INTEGER>100</INTEGER><INTEGER>10</INTEGER><INTEGER>1</INTEGER>"
                + "<INTEGER>9</INTEGER></S>", sink.toString(), "SET OF elements in the order of their octets");
        // Elements longer than the writer's buffer stay whole and in order.
        String longText = "b".repeat(20000);
        XerWriter big = new XerWriter();
        SetOfEncodings longs = new SetOfEncodings(big, 3, 1);
        for (String v : new String[] {"c", longText, "a"}) {
            longs.startTag("s");
            coder.encodeString(v, longs);
            longs.endTag("s");
            longs.markElement();
        }
        longs.flush();
        Check.equal("<s>a</s><s>" + longText + "</s><s>c</s>", big.toString(), "long SET OF elements sorted whole");
        XerWriter unwrapped = new XerWriter();
        SetOfEncodings booleans = new SetOfEncodings(unwrapped, 3, 0);
        for (String b : new String[] {"true", "false", "true"}) {
            booleans.emptyElement(b);
            booleans.endTag(null);
            booleans.markElement();
        }
        booleans.flush();
        Check.equal("<false/><true/><true/>", unwrapped.toString(), "unwrapped elements keep no end tag of their own");
    }

    static List<String> tokens(String text) throws DecoderException {
        XerReader reader = new XerReader(text);
        List<String> out = new ArrayList<>();
        for (;;) {
            XerReader.Token t = reader.next();
            if (t.kind == XerReader.END_OF_INPUT) return out;
            out.add(t.kind + ":" + t.value);
        }
    }

    static void tokenizer() throws Exception {
        Map<String, List<String>> cases = new LinkedHashMap<>();
        cases.put("<?xml version=\"1.0\"?><a>x</a>", List.of("1:a", "3:x", "2:a"));
        cases.put("<!DOCTYPE a [<!ELEMENT a (#PCDATA)>]><a/>", List.of("4:a"));
        cases.put("<a><!-- <b> is not here --></a>", List.of("1:a", "2:a"));
        cases.put("<a><![CDATA[<b>&amp;]]></a>", List.of("1:a", "3:<b>&amp;", "2:a"));
        cases.put("<p:Rec xmlns:p=\"urn:x\"><p:f a='1'/></p:Rec >", List.of("1:p:Rec", "4:p:f", "2:p:Rec"));
        cases.put("<a >\n <b\n/> </a>", List.of("1:a", "3:\n ", "4:b", "3: ", "2:a"));
        cases.put("<?pi stuff?><a>1&#x3C;2</a>", List.of("1:a", "3:1<2", "2:a"));
        cases.put("\uFEFF<a/>", List.of("4:a"));
        for (Map.Entry<String, List<String>> c : cases.entrySet())
            Check.equal(c.getValue(), tokens(c.getKey()), "tokens of " + c.getKey());

        XerCoder coder = new XerCoder();
        XerReader source = new XerReader("<a>  <b/>  </a>");
        coder.decodeTag(source);
        Check.equal(1, coder.getTokenID(), "token id 1 for a start tag");
        Check.equal(4, coder.nextToken(source), "the next token is an empty element");
        coder.pushBack();
        Check.equal("b", coder.decodeTag(source), "the token put back is read again");
        Check.isTrue(coder.isEmptyElement(), "it is the empty element");
        Check.equal("a", coder.decodeTag(source), "white space between tags is passed over");
        Check.isTrue(coder.isEndTag(), "then the end tag");
        Check.isTrue(coder.formatToken().contains("</a>"), "the token as messages show it: " + coder.formatToken());
    }

    static void badInput() {
        String[] documents = {
            "<a", "<a><b></a", "<a x></a>", "<a x=1></a>", "<a x=\"1></a>", "<a>&bogus;</a>", "<a>&#xZZ;</a>",
            "<a>&#0;</a>", "<a>&#xD800;</a>", "<a>&#x110000;</a>", "<a>& b</a>", "<a><!-- never closed", "<a><![CDATA[x",
            "<?xml", "< a/>", "<a/ >", "<1a/>", "<!DOCTYPE a [", "<a><!-- a -- b --></a>",
        };
        for (String doc : documents) {
            Check.fails(DecoderException.class, () -> tokens(doc), "bad XML " + doc);
        }
        Object[][] reads = {
            {"", "a tag due at the end"},
            {"text", "text where a tag is due"},
            {"<a>1</b>", "the wrong end tag"},
            {"<a>1<c>2</c></a>", "an element inside text"},
            {"<a>1", "text cut short"},
            {"<a><unknown/></a>", "an empty element that is no control character"},
            {"<a>0G</a>", "a bad hexadecimal digit"},
            {"<a>012</a>", "an odd number of hexadecimal digits"},
            {"<a>012</a>", "a bad bit"},
        };
        for (int i = 0; i < reads.length; ++i) {
            String doc = (String) reads[i][0];
            final int which = i;
            Check.fails(DecoderException.class, () -> {
                XerCoder coder = new XerCoder();
                XerReader source = new XerReader(doc);
                String tag = coder.decodeTag(source);
                if (which == 6 || which == 7) coder.decodeOctetString(source);
                else if (which == 8) coder.decodeBitString(source);
                else coder.getString(source);
                coder.decodeEndTag(source, tag);
            }, (String) reads[i][1]);
        }
        Check.fails(DecoderException.class, () -> new XerCoder().decodeTag(null), "no reader");
        Check.fails(DecoderException.class, () -> new XerCoder().decodeAnyOpenType(new XerReader("<a/>")),
                "an open type before any tag was read");
        Check.fails(DecoderException.class, () -> new XerCoder().skipContents(new XerReader("<a/>")),
                "passing over before any tag was read");
    }

    static void openTypes() throws Exception {
        XerCoder coder = new XerCoder();
        XerReader source = new XerReader("<ot>\n  <Inner><a>1</a><a><b/></a></Inner>\n</ot><next/>");
        coder.decodeTag(source);
        Check.equal("<Inner><a>1</a><a><b/></a></Inner>", new String(coder.decodeAnyOpenType(source), "UTF-8"),
                "an open type's content as it stands");
        coder.decodeEndTag(source, "ot");
        Check.equal("next", coder.decodeTag(source), "reading goes on after the open type");
        XerReader cut = new XerReader("<ot><Inner><a>1</a>");
        coder.decodeTag(cut);
        Check.fails(DecoderException.class, () -> coder.decodeAnyOpenType(cut), "an open type cut short");
        StringBuilder deep = new StringBuilder("<ot>");
        for (int i = 0; i < XerCoder.MAX_DEPTH + 1; ++i) deep.append("<a>");
        XerReader deepSource = new XerReader(deep.toString());
        coder.decodeTag(deepSource);
        Check.fails(DecoderException.class, () -> coder.decodeAnyOpenType(deepSource), "nesting beyond the bound");

        XerReader outer = new XerReader("<S><a>1</a><ext><x>2</x></ext></S>");
        coder.decodeTag(outer);
        OpenTypeDecoderStream stream = new OpenTypeDecoderStream(outer);
        coder.decodeTag(stream);
        coder.getString(stream);
        coder.decodeEndTag(stream, "a");
        stream.reset();
        coder.decodeTag(stream);
        coder.decodeAnyOpenType(stream);
        coder.decodeEndTag(stream, "ext");
        Check.equal("<ext><x>2</x></ext>", stream.kept(), "the text of an unknown extension element is kept");

        // Unknown extensions passed over, kept as text by a relaying reader.
        XerReader extensions = new XerReader("<S>\n  <a>1</a>\n  <new1><x>2</x><x/></new1>\n  <new2/>\n</S>");
        coder.decodeTag(extensions);
        OpenTypeDecoderStream relay = new OpenTypeDecoderStream(extensions);
        coder.decodeTag(relay);
        coder.getString(relay);
        coder.decodeEndTag(relay, "a");
        List<String> kept = new ArrayList<>();
        for (;;) {
            relay.reset();
            coder.decodeTag(relay);
            if (coder.isEndTag()) break;
            coder.skipContents(relay, true);
            kept.add(new String(relay.getSavedBytes(), "UTF-8"));
        }
        Check.equal(List.of("<new1><x>2</x><x/></new1>", "<new2/>"), kept, "unknown extension elements kept whole");
        XerReader plain = new XerReader("<S><new><a>1</a></new><b>2</b></S>");
        coder.decodeTag(plain);
        coder.decodeTag(plain);
        coder.skipContents(plain);
        Check.equal("b", coder.decodeTag(plain), "reading goes on after the element passed over");
        XerReader crossed = new XerReader("<S><new><a>1</b></new></S>");
        coder.decodeTag(crossed);
        coder.decodeTag(crossed);
        Check.fails(DecoderException.class, () -> coder.skipContents(crossed), "crossed end tags in a passed-over element");

        // A contained value in the shape of generated CONTAINING encoders: a coder and writer
        // of its own, the octets taken from the writer's stream, read back through a reader of them.
        XerCoder inner = new XerCoder(coder);
        inner.setVariant(XerCoder.cCANONICAL_XER);
        XerWriter aside = inner.createAsideOutput();
        aside.startTag("Inner");
        inner.indent();
        inner.newline(aside);
        aside.startTag("a");
        inner.encodeString("\u00e9", aside);
        aside.endTag("a");
        inner.undent();
        inner.newline(aside);
        aside.endTag("Inner");
        aside.flush();
        byte[] contained = ((java.io.ByteArrayOutputStream) aside.mSink).toByteArray();
        Check.isTrue(Arrays.equals("<Inner><a>\u00e9</a></Inner>".getBytes("UTF-8"), contained), "a canonical contained value's octets");
        XerReader back = inner.createAsideInput(contained);
        Check.equal("Inner", inner.decodeStartTag(back), "the contained value reads back");
        inner.decodeTag(back);
        Check.equal("\u00e9", inner.getString(back), "its content");

        com.vyr.asn1.OpenType open = new com.vyr.asn1.OpenType();
        open.setEncodedValue("<Inner><a>1</a></Inner>".getBytes("UTF-8"));
        XerWriter sink = new XerWriter();
        sink.startTag("ot");
        com.vyr.coders.xer.XerOpenType.encode(coder, open, sink);
        sink.endTag("ot");
        Check.equal("<ot><Inner><a>1</a></Inner></ot>", sink.toString(), "an open type's encoding written as it stands");
        Check.fails(com.vyr.coders.EncoderException.class,
                () -> com.vyr.coders.xer.XerOpenType.encode(coder, new com.vyr.asn1.OpenType(), new XerWriter()),
                "an open type with nothing to write");
    }

    static void identifiersAndTimes() throws Exception {
        XerCoder coder = new XerCoder();
        XerWriter sink = new XerWriter();
        coder.encodeObjectIdentifier(new com.vyr.asn1.ObjectIdentifier(new long[] {1, 2, 840, 113549}), sink);
        Check.equal("1.2.840.113549", sink.toString(), "an OBJECT IDENTIFIER as dotted numbers");
        Object[][] oids = {
            {"1.2.840.113549", new byte[] {0x2A, (byte) 0x86, 0x48, (byte) 0x86, (byte) 0xF7, 0x0D}},
            {" iso(1).member-body(2).840 ", new byte[] {0x2A, (byte) 0x86, 0x48}},
            {"2.999.3", new byte[] {(byte) 0x88, 0x37, 0x03}},
        };
        for (Object[] o : oids) {
            XerReader source = new XerReader("<o>" + o[0] + "</o>");
            coder.decodeTag(source);
            Check.isTrue(Arrays.equals((byte[]) o[1], coder.decodeObjectIdentifier(source)), "contents octets of " + o[0]);
        }
        XerReader relative = new XerReader("<r>5.128</r>");
        coder.decodeTag(relative);
        Check.isTrue(Arrays.equals(new byte[] {0x05, (byte) 0x81, 0x00}, coder.decodeRelativeObjectIdentifier(relative)),
                "a RELATIVE-OID keeps its first arc");
        for (String bad : new String[] {"1", "3.1", "1.40", "1..2", "1.02", "a.b", "1.2.", "iso.2", "1.18446744073709551616"}) {
            XerReader source = new XerReader("<o>" + bad + "</o>");
            coder.decodeTag(source);
            Check.fails(DecoderException.class, () -> coder.decodeObjectIdentifier(source), "bad OBJECT IDENTIFIER " + bad);
        }
        com.vyr.asn1.UTCTime utc = new com.vyr.asn1.UTCTime();
        XerReader times = new XerReader("<t>9205210000Z</t><g>20011231235959.5+0100</g><b>92052100Z</b>");
        coder.decodeTag(times);
        coder.decodeUTCTime(utc, times);
        Check.equal("9205210000Z", utc.stringValue(), "a UTCTime's text");
        coder.decodeEndTag(times, "t");
        com.vyr.asn1.GeneralizedTime generalized = new com.vyr.asn1.GeneralizedTime();
        coder.decodeTag(times);
        coder.decodeGeneralizedTime(generalized, times);
        Check.equal("20011231235959.5+0100", generalized.stringValue(), "a GeneralizedTime's text");
        coder.decodeEndTag(times, "g");
        coder.decodeTag(times);
        Check.fails(DecoderException.class, () -> coder.decodeUTCTime(new com.vyr.asn1.UTCTime(), times), "a UTCTime without minutes");
        XerWriter timeSink = new XerWriter();
        coder.encodeTime(utc, timeSink);
        Check.equal("9205210000Z", timeSink.toString(), "a time value's text written");
    }

    /** Every cut and many one-character changes of the record give a value or a DecoderException. */
    static void mutatedDocuments() {
        String[] texts = {X693_BASIC, CANONICAL};
        char[] replacements = {'<', '>', '/', '&', ';', '#', 'x', ' ', '"', '!', '?', '[', ']', '\u0000'};
        int others = 0;
        for (String text : texts) {
            List<String> mutants = new ArrayList<>();
            for (int cut = 0; cut < text.length(); ++cut) mutants.add(text.substring(0, cut));
            for (int at = 0; at < text.length(); at += 3)
                for (char r : replacements) mutants.add(text.substring(0, at) + r + text.substring(at + 1));
            for (String mutant : mutants) {
                try {
                    decodeRecord(mutant);
                } catch (DecoderException expected) {
                    // bad input, reported as such
                } catch (Throwable other) {
                    if (++others <= 3) Check.fail("a mutated document threw " + other + ": " + mutant);
                }
            }
        }
        Check.equal(0, others, "mutated documents that threw anything but a DecoderException");
    }
}
