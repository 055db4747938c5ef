// With a real JVM, over the time-optimized classes that jalvern writes with "-toed -xer
// -cxer" for X.691 A.2's personnel record (package demo.xp) and for the fixture
// xer-decoders.asn (package demo.xd): the generated XER decoders read X.693's example
// document of the record with its layout and in canonical form, and the record encodes
// back under canonical XER byte for byte; SET components in any order, repeated and
// missing components, the empty-element forms, CHOICE alternatives, lists with and
// without element wrappers and bad documents; the project's coders over whole documents.
// Every broken document gives a value or a DecoderException, never another exception.
// Prints "all checks passed" or the failures and exits 1.
import com.vyr.asn1.*;
import com.vyr.coders.DecoderException;
import com.vyr.coders.xer.XerCoder;
import com.vyr.coders.xer.XerReader;
import com.vyr.coders.xer.XerWriter;
import com.vyr.util.ExceptionDescriptor;
import java.nio.charset.StandardCharsets;

public class XerDecodersTest {
    private static int failures;

    static void check(boolean condition, String what) {
        if (!condition) {
            ++failures;
            System.out.println("FAILED: " + what);
        }
    }

    interface Decoder {
        AbstractData decode(XerCoder coder, XerReader source, String tag) throws DecoderException;
    }

    interface Encoder {
        void encode(XerCoder coder, XerWriter sink) throws Exception;
    }

    // Decodes a whole document: the PDU's start tag is read here, the rest by the decoder,
    // and nothing but white space may follow.
    static AbstractData decode(Decoder decoder, String document) throws DecoderException {
        XerCoder coder = new XerCoder();
        XerReader source = new XerReader(document);
        String tag = coder.decodeStartTag(source);
        AbstractData value = decoder.decode(coder, source, tag);
        for (;;) {
            XerReader.Token token = source.next();
            if (token.kind == XerReader.END_OF_INPUT) break;
            if (token.kind != XerReader.TEXT || !token.value.trim().isEmpty())
                throw new DecoderException("got " + token.format() + " after the document");
        }
        return value;
    }

    static String encode(Encoder encoder, String name, boolean canonical) throws Exception {
        XerCoder coder = new XerCoder();
        if (canonical) coder.setVariant(XerCoder.cCANONICAL_XER);
        XerWriter sink = new XerWriter();
        sink.startTag(name);
        encoder.encode(coder, sink);
        sink.endTag(name);
        return new String(sink.toByteArray(), StandardCharsets.UTF_8);
    }

    // The document must decode; the value encodes canonically to `canonical` (unless null).
    static AbstractData roundTrip(String what, Decoder decoder, String document, String name, String canonical) {
        try {
            AbstractData value = decode(decoder, document);
            if (canonical == null) return value;
            String again = encode((Encoder) (c, s) -> value.getClass()
                    .getMethod("encode", XerCoder.class, XerWriter.class).invoke(value, c, s), name, true);
            check(again.equals(canonical), what + ":\n  encodes back to " + again + "\n  instead of " + canonical);
            return value;
        } catch (Exception e) {
            check(false, what + ": " + e);
            return null;
        }
    }

    // The document must be refused with the descriptor.
    static void refused(String what, Decoder decoder, String document, ExceptionDescriptor expected) {
        try {
            decode(decoder, document);
            check(false, what + ": decoded");
        } catch (DecoderException e) {
            check(expected == null || e.getDescriptor() == expected,
                  what + ": " + e.getMessage() + " instead of " + expected);
        } catch (RuntimeException e) {
            check(false, what + ": " + e);
        }
    }

    // Every cut and every one-character change of the document gives a value or a
    // DecoderException.
    static void mutations(String what, Decoder decoder, String document) {
        String alphabet = "<>/ a0-x=\"&;";
        for (int i = 0; i <= document.length(); ++i) {
            tryMutant(what + " cut at " + i, decoder, document.substring(0, i));
            if (i == document.length()) break;
            for (int k = 0; k < alphabet.length(); ++k)
                tryMutant(what + " change at " + i, decoder,
                          document.substring(0, i) + alphabet.charAt(k) + document.substring(i + 1));
            tryMutant(what + " drop at " + i, decoder, document.substring(0, i) + document.substring(i + 1));
        }
    }

    static void tryMutant(String what, Decoder decoder, String document) {
        try {
            decode(decoder, document);
        } catch (DecoderException e) {
            // refused as it should be
        } catch (Exception e) {
            check(false, what + ": " + e + " for " + document);
        }
    }

    // X.693's example document of the record, with its layout.
    static final String EXAMPLE = "<PersonnelRecord>\n"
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
        + "</PersonnelRecord>\n";

    // The canonical document: no white space, the SET's components in the canonical order
    // of their tags (APPLICATION 1, APPLICATION 2, then [0] to [3]).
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

    static void personnelRecord() throws Exception {
        Decoder record = (c, s, t) -> new demo.xp.x691_a2.PersonnelRecord().decode(c, s, t);
        AbstractData value = roundTrip("the example document", record, EXAMPLE, "PersonnelRecord", CANONICAL);
        if (value != null) {
            demo.xp.x691_a2.PersonnelRecord r = (demo.xp.x691_a2.PersonnelRecord) value;
            check(r.number.longValue() == 51, "number 51: " + r.number);
            check(r.title.stringValue().equals("Director"), "title: " + r.title);
            check(r.children.elements.size() == 2, "two children");
            check(r.children.elements.get(1).name.givenName.stringValue().equals("Susan"), "the second child");
            // Basic XER of the decoded value: laid out on lines, and the canonical document
            // once the layout is gone (one tree for both variants writes the SET's
            // components in tag order, which basic XER allows as well).
            String basic = encode((c, s) -> r.encode(c, s), "PersonnelRecord", false);
            check(basic.contains(">\n  <") && basic.replaceAll(">\\s+<", "><").equals(CANONICAL),
                  "basic XER of the decoded record: " + basic);
        }
        roundTrip("the canonical document", record, CANONICAL, "PersonnelRecord", CANONICAL);
        // X.693's optional forms: comments, a declaration, white space inside tags and an
        // empty list as <children/> (the DEFAULT {} value).
        String variant = "<?xml version=\"1.0\"?>\n<!-- a record -->\n<PersonnelRecord >"
            + CANONICAL.substring("<PersonnelRecord>".length(), CANONICAL.indexOf("<children>"))
                .replace("<number>51</number>", "<number >51</number >")
            + "<children/></PersonnelRecord>";
        AbstractData empty = roundTrip("optional forms", record, variant, "PersonnelRecord", null);
        check(empty != null && ((demo.xp.x691_a2.PersonnelRecord) empty).number.longValue() == 51
                  && ((demo.xp.x691_a2.PersonnelRecord) empty).children.elements.isEmpty(),
              "an empty-element list has no elements");
        refused("another PDU's element", record, CANONICAL.replace("PersonnelRecord", "Record"),
                ExceptionDescriptor._unknown_type);
        refused("a given name missing", record, CANONICAL.replaceFirst("<givenName>John</givenName>", ""),
                ExceptionDescriptor._field_omit);
        refused("the title twice", record,
                CANONICAL.replace("<title>Director</title>", "<title>Director</title><title>Boss</title>"),
                ExceptionDescriptor._field_repeat);
        refused("the number missing", record, CANONICAL.replace("<number>51</number>", ""),
                ExceptionDescriptor._field_omit);
        refused("a number that is no number", record, CANONICAL.replace(">51<", ">5x1<"),
                ExceptionDescriptor._xml_invalid_num);
        refused("an unknown component", record, CANONICAL.replace("<title>", "<boss/><title>"),
                ExceptionDescriptor._xml_unknown_field);
        refused("a list element of another name", record, CANONICAL.replaceFirst("ChildInformation>", "Child>"),
                ExceptionDescriptor._xml_start_tag_expected);
        mutations("the canonical record", record, CANONICAL);
    }

    static void fixture() throws Exception {
        Decoder msg = (c, s, t) -> new demo.xd.xer_decoders.Msg().decode(c, s, t);
        String msgCanonical = "<Msg><name>-5</name><ok><true/></ok><colour><green/></colour><data>0AFF</data>"
            + "<nothing/><text>a&lt;b</text><bits>101</bits><when>20240102030405Z</when></Msg>";
        roundTrip("Msg", msg, msgCanonical, "Msg", msgCanonical);
        // Empty-element forms taken as equal: <nothing></nothing>, <ok><true></true></ok>,
        // hexadecimal digits in lower case, and the optional components left out.
        roundTrip("Msg in other forms", msg,
                  "<Msg>\n <name>-5</name> <ok><true></true></ok> <colour><green/></colour>\n"
                      + " <nothing></nothing><text>a<![CDATA[<]]>b</text><bits>1 0 1</bits></Msg>",
                  "Msg",
                  "<Msg><name>-5</name><ok><true/></ok><colour><green/></colour>"
                      + "<nothing/><text>a&lt;b</text><bits>101</bits></Msg>");
        refused("an enumerator that the type lacks", msg, msgCanonical.replace("<green/>", "<blue/>"),
                ExceptionDescriptor._not_enumerated);
        refused("components out of order", msg,
                msgCanonical.replace("<ok><true/></ok><colour><green/></colour>", "<colour><green/></colour><ok><true/></ok>"),
                ExceptionDescriptor._field_omit);
        mutations("Msg", msg, msgCanonical);

        Decoder three = (c, s, t) -> new demo.xd.xer_decoders.Three().decode(c, s, t);
        String threeCanonical = "<Three><a>1</a><b><false/></b><c>x</c></Three>";
        roundTrip("a SET in the order c, a, b", three, "<Three><c>x</c><a>1</a><b><false/></b></Three>", "Three",
                  threeCanonical);
        refused("a repeated a", three, "<Three><a>1</a><c>x</c><a>2</a><b><false/></b></Three>",
                ExceptionDescriptor._field_repeat);
        refused("b missing", three, "<Three><c>x</c><a>1</a></Three>", ExceptionDescriptor._field_omit);
        refused("c, the last in tag order, missing", three, "<Three><b><false/></b><a>1</a></Three>",
                ExceptionDescriptor._field_omit);
        refused("an empty SET with mandatory components", three, "<Three/>", ExceptionDescriptor._xml_start_tag_expected);
        refused("no component at all", three, "<Three></Three>",
                ExceptionDescriptor._xml_start_tag_or_empty_tag_expected);
        refused("an unknown component", three, "<Three><a>1</a><d>1</d></Three>", ExceptionDescriptor._xml_unknown_field);
        mutations("Three", three, threeCanonical);

        Decoder nine = (c, s, t) -> new demo.xd.xer_decoders.Nine().decode(c, s, t);
        String nineText = "<Nine><c1>1</c1><c2>2</c2><c3>3</c3><c4>4</c4><c5>5</c5><c6>6</c6><c7>7</c7><c8>8</c8>"
            + "<c9>9</c9></Nine>";
        roundTrip("a SET of nine", nine, nineText, "Nine", nineText);
        roundTrip("a SET of nine without its optional ninth", nine, nineText.replace("<c9>9</c9>", ""), "Nine",
                  nineText.replace("<c9>9</c9>", ""));
        refused("a SET of nine without its eighth", nine, nineText.replace("<c8>8</c8>", ""),
                ExceptionDescriptor._field_omit);

        Decoder allOpt = (c, s, t) -> new demo.xd.xer_decoders.AllOpt().decode(c, s, t);
        for (String empty : new String[] {"<AllOpt/>", "<AllOpt></AllOpt>", "<AllOpt>\n</AllOpt>"})
            roundTrip("all absent as " + empty.replace("\n", "\\n"), allOpt, empty, "AllOpt", "<AllOpt/>");
        roundTrip("the second alone", allOpt, "<AllOpt><b><true/></b></AllOpt>", "AllOpt",
                  "<AllOpt><b><true/></b></AllOpt>");
        refused("an unknown element after the last optional one", allOpt, "<AllOpt><x/></AllOpt>",
                ExceptionDescriptor._xml_unknown_field);

        Decoder mixed = (c, s, t) -> new demo.xd.xer_decoders.Mixed().decode(c, s, t);
        roundTrip("the middle one alone", mixed, "<Mixed><b>2</b></Mixed>", "Mixed", "<Mixed><b>2</b></Mixed>");
        refused("the mandatory middle one missing", mixed, "<Mixed><a>1</a></Mixed>", null);
        refused("the mandatory one missing after all", mixed, "<Mixed><a>1</a><c>3</c></Mixed>",
                ExceptionDescriptor._field_omit);

        Decoder picks = (c, s, t) -> new demo.xd.xer_decoders.Picks().decode(c, s, t);
        String picksText = "<Picks><n>7</n><s>seven</s><f><true/></f></Picks>";
        roundTrip("a list of CHOICE values without wrappers", picks, picksText, "Picks", picksText);
        roundTrip("an empty list", picks, "<Picks></Picks>", "Picks", "<Picks/>");
        refused("an unknown alternative", picks, "<Picks><z>7</z></Picks>", ExceptionDescriptor._xml_unknown_field);
        mutations("Picks", picks, picksText);

        Decoder flags = (c, s, t) -> new demo.xd.xer_decoders.Flags().decode(c, s, t);
        roundTrip("a list of BOOLEAN", flags, "<Flags>\n  <true/>\n  <false/>\n</Flags>", "Flags",
                  "<Flags><true/><false/></Flags>");
        refused("a BOOLEAN that is neither", flags, "<Flags><maybe/></Flags>", null);

        Decoder rows = (c, s, t) -> new demo.xd.xer_decoders.Rows().decode(c, s, t);
        String rowsText = "<Rows><Row><v>1</v><inner><s>one</s></inner></Row><Row><v>2</v><inner><n>2</n></inner></Row></Rows>";
        roundTrip("a list of SEQUENCE values with a CHOICE inside", rows, rowsText, "Rows", rowsText);
        refused("a CHOICE written as an empty element", rows, "<Rows><Row><v>1</v><inner/></Row></Rows>",
                ExceptionDescriptor._xml_start_tag_expected);
        mutations("Rows", rows, rowsText);

        Decoder ext = (c, s, t) -> new demo.xd.xer_decoders.Ext().decode(c, s, t);
        roundTrip("unknown extensions passed over", ext, "<Ext><a>1</a><later><x>2</x></later><more/></Ext>", "Ext",
                  "<Ext><a>1</a></Ext>");
        mutations("Ext", ext, "<Ext><a>1</a><later><x>2</x></later></Ext>");

        Decoder oneAlt = (c, s, t) -> new demo.xd.xer_decoders.OneAlt().decode(c, s, t);
        roundTrip("a CHOICE of one alternative", oneAlt, "<OneAlt><only>3</only></OneAlt>", "OneAlt",
                  "<OneAlt><only>3</only></OneAlt>");
        refused("another alternative", oneAlt, "<OneAlt><other>3</other></OneAlt>",
                ExceptionDescriptor._xml_unknown_field);

        Decoder empty = (c, s, t) -> new demo.xd.xer_decoders.Empty().decode(c, s, t);
        roundTrip("an empty SEQUENCE", empty, "<Empty/>", "Empty", "<Empty/>");
        roundTrip("an empty SEQUENCE with both tags", empty, "<Empty></Empty>", "Empty", "<Empty/>");
        refused("an empty SEQUENCE with contents", empty, "<Empty><a/></Empty>", null);

        // TIME and DATE as their text, an open type's contents kept as they stand, a REAL.
        Decoder kinds = (c, s, t) -> new demo.xd.xer_decoders.Kinds().decode(c, s, t);
        String kindsText = "<Kinds><t>2024-01-02T03:04:05</t><d>2024-01-02</d><any><Foo><x>1</x><y/></Foo></any>"
            + "<r>1.5E0</r></Kinds>";
        AbstractData k = roundTrip("TIME, DATE, an open type and a REAL", kinds, kindsText, "Kinds", kindsText);
        if (k != null)
            check(new String(((demo.xd.xer_decoders.Kinds) k).any.getEncodedValue(), StandardCharsets.UTF_8)
                      .equals("<Foo><x>1</x><y/></Foo>"), "the open type's contents");
        refused("an open type's contents that do not close", kinds, kindsText.replace("</Foo>", "</Bar>"), null);
        mutations("Kinds", kinds, kindsText);

        // An extensible CHOICE: an extension addition by its name; an unknown element passed
        // over, the chosen flag one past the last alternative and no chosen value.
        Decoder extPick = (c, s, t) -> new demo.xd.xer_decoders.ExtPick().decode(c, s, t);
        roundTrip("an extension addition", extPick, "<ExtPick><b><true/></b></ExtPick>", "ExtPick",
                  "<ExtPick><b><true/></b></ExtPick>");
        try {
            demo.xd.xer_decoders.ExtPick unknown = (demo.xd.xer_decoders.ExtPick) decode(extPick,
                    "<ExtPick><later><x>1</x></later></ExtPick>");
            check(unknown.getChosenFlag() == 3 && unknown.getChosenValue() == null,
                  "an unknown alternative: flag " + unknown.getChosenFlag() + ", value " + unknown.getChosenValue());
        } catch (DecoderException e) {
            check(false, "an unknown alternative of an extensible CHOICE: " + e.getMessage());
        }
        mutations("ExtPick", extPick, "<ExtPick><later><x>1</x></later></ExtPick>");

        // A recursive type: nesting within the reader's bound decodes, deeper nesting is
        // refused before the stack runs out.
        Decoder chain = (c, s, t) -> new demo.xd.xer_decoders.Chain().decode(c, s, t);
        for (int depth : new int[] {900, 100000}) {
            StringBuilder text = new StringBuilder("<Chain><c>");
            for (int i = 0; i < depth; ++i) text.append("<v>1</v><next>");
            text.append("<v>2</v>");
            for (int i = 0; i < depth; ++i) text.append("</next>");
            text.append("</c></Chain>");
            try {
                decode(chain, text.toString());
                check(depth == 900, "links nested " + depth + " deep decoded");
            } catch (DecoderException e) {
                check(depth != 900, "links nested " + depth + " deep: " + e.getMessage());
            } catch (Throwable e) {
                check(false, "links nested " + depth + " deep: " + e);
            }
        }

        Decoder strings = (c, s, t) -> new demo.xd.xer_decoders.Strings().decode(c, s, t);
        roundTrip("a SET OF sorted again", strings,
                  "<Strings><UTF8String>b</UTF8String><UTF8String>a</UTF8String></Strings>", "Strings",
                  "<Strings><UTF8String>a</UTF8String><UTF8String>b</UTF8String></Strings>");
    }

    static String hex(String text) {
        StringBuilder out = new StringBuilder();
        for (byte b : text.getBytes(StandardCharsets.UTF_8)) out.append(String.format("%02X", b & 0xFF));
        return out.toString();
    }

    // OCTET STRING CONTAINING: the contained value as the contained type's element inside
    // the container's element, or ENCODED BY XER as its XER text in the octets, when the
    // coder is asked for contained values; the octets otherwise.
    static void containing() throws Exception {
        // (X.693: the contained value's element carries the contained type's name.)
        String inner = "<Inner><v>6</v></Inner>";
        String document = "<Wrapped><plain><Inner><v>5</v></Inner></plain><asXer>" + hex(inner)
            + "</asXer></Wrapped>";
        XerCoder coder = new XerCoder();
        coder.enableOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);
        XerReader source = new XerReader(document);
        demo.xd.xer_decoders.Wrapped w = (demo.xd.xer_decoders.Wrapped) new demo.xd.xer_decoders.Wrapped()
            .decode(coder, source, coder.decodeStartTag(source));
        check(w.plain.byteArrayValue() == null && w.plain.getDecodedValue() instanceof demo.xd.xer_decoders.Inner
                  && ((demo.xd.xer_decoders.Inner) w.plain.getDecodedValue()).v.longValue() == 5,
              "the contained element read into the decoded value");
        check(w.asXer.byteArrayValue() == null && ((demo.xd.xer_decoders.Inner) w.asXer.getDecodedValue()).v.longValue() == 6,
              "the contained value read from the octets' XER text");
        XerCoder canonical = new XerCoder();
        canonical.setVariant(XerCoder.cCANONICAL_XER);
        canonical.enableOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);
        XerWriter sink = new XerWriter();
        sink.startTag("Wrapped");
        w.encode(canonical, sink);
        sink.endTag("Wrapped");
        String again = new String(sink.toByteArray(), StandardCharsets.UTF_8);
        check(again.equals(document), "the contained values encoded back:\n  " + again + "\n  instead of " + document);
        // A basic coder lays the contained element out one level deeper.
        XerCoder basic = new XerCoder();
        basic.enableOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);
        XerWriter laid = new XerWriter();
        w.encode(basic, laid);
        check(laid.toString().contains("<plain>\n    <Inner>\n      <v>5</v>"), "basic layout: " + laid);

        // Without the option the containers are their octets: an element inside is refused.
        try {
            XerReader plainSource = new XerReader(document);
            XerCoder off = new XerCoder();
            new demo.xd.xer_decoders.Wrapped().decode(off, plainSource, off.decodeStartTag(plainSource));
            check(false, "an element inside a container was read as octets");
        } catch (DecoderException e) {
            // refused as it should be
        }
        String octets = "<Wrapped><plain>0AFF</plain><asXer>00</asXer></Wrapped>";
        XerCoder off = new XerCoder();
        XerReader octetSource = new XerReader(octets);
        demo.xd.xer_decoders.Wrapped o = (demo.xd.xer_decoders.Wrapped) new demo.xd.xer_decoders.Wrapped()
            .decode(off, octetSource, off.decodeStartTag(octetSource));
        check(java.util.Arrays.equals(o.plain.byteArrayValue(), new byte[] {0x0A, (byte) 0xFF}), "the container's octets");
        XerCoder offCanonical = new XerCoder();
        offCanonical.setVariant(XerCoder.cCANONICAL_XER);
        XerWriter octetSink = new XerWriter();
        octetSink.startTag("Wrapped");
        o.encode(offCanonical, octetSink);
        octetSink.endTag("Wrapped");
        check(octetSink.toString().equals(octets), "the octets written back: " + octetSink);
        // With the option on, text in a container without ENCODED BY is its octets too.
        XerReader textSource = new XerReader(octets.replace("<asXer>00</asXer>", "<asXer>" + hex(inner) + "</asXer>"));
        demo.xd.xer_decoders.Wrapped t = (demo.xd.xer_decoders.Wrapped) new demo.xd.xer_decoders.Wrapped()
            .decode(coder, textSource, coder.decodeStartTag(textSource));
        check(java.util.Arrays.equals(t.plain.byteArrayValue(), new byte[] {0x0A, (byte) 0xFF}), "text read as octets");
        // ENCODED BY BER inside XER is refused with the coder error.
        try {
            String ber = document.replace("</Wrapped>", "<asBer>3003020105</asBer></Wrapped>");
            XerReader berSource = new XerReader(ber);
            new demo.xd.xer_decoders.Wrapped().decode(coder, berSource, coder.decodeStartTag(berSource));
            check(false, "a value ENCODED BY BER decoded");
        } catch (DecoderException e) {
            check(e.getDescriptor() == ExceptionDescriptor._contconstr_coder_error
                      && String.valueOf(e.getMessage()).contains("switching from BASIC XER to BER"),
                  "ENCODED BY BER: " + e.getMessage());
        }
    }

    // The project's coders over whole documents: encode writes the PDU element named by the
    // type around the contents (canonical XER: the empty-element tag for no content), and
    // decode reads such a document, XML declaration and layout included, back.
    static void projectCoders() throws Exception {
        ASN1Project project = new demo.xd.Xd();
        java.io.ByteArrayOutputStream out = new java.io.ByteArrayOutputStream();
        ASN1Project.createCXERCoder(project).encode(new demo.xd.xer_decoders.AllOpt(5, true), out);
        String text = new String(out.toByteArray(), java.nio.charset.StandardCharsets.UTF_8);
        check(text.equals("<AllOpt><a>5</a><b><true/></b></AllOpt>"), "CXERCoder.encode of AllOpt: " + text);
        demo.xd.xer_decoders.AllOpt back = (demo.xd.xer_decoders.AllOpt) ASN1Project.createCXERCoder(project)
            .decode(new java.io.ByteArrayInputStream(out.toByteArray()), new demo.xd.xer_decoders.AllOpt());
        check(back.a != null && back.a.longValue() == 5 && back.b != null && back.b.booleanValue(),
              "CXERCoder.decode gives a 5 and b TRUE back");
        out.reset();
        ASN1Project.createCXERCoder(project).encode(new demo.xd.xer_decoders.AllOpt(), out);
        text = new String(out.toByteArray(), java.nio.charset.StandardCharsets.UTF_8);
        check(text.equals("<AllOpt/>"), "CXERCoder.encode of AllOpt without components: " + text);
        String document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AllOpt>\n  <a>5</a>\n</AllOpt>\n";
        back = (demo.xd.xer_decoders.AllOpt) ASN1Project.createXERCoder(project).decode(
            new java.io.ByteArrayInputStream(document.getBytes(java.nio.charset.StandardCharsets.UTF_8)),
            new demo.xd.xer_decoders.AllOpt());
        check(back.a != null && back.a.longValue() == 5 && back.b == null, "XERCoder.decode of a whole document");
    }

    public static void main(String[] args) throws Exception {
        projectCoders();
        containing();
        personnelRecord();
        fixture();
        if (failures > 0) System.exit(1);
        System.out.println("all checks passed");
    }
}
