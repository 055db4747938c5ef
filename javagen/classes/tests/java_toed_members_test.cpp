// The members of time-optimized classes ("-toed"), read from the Java files of small
// modules: the effective-constraint constants and the __Tag table, printValue with its
// comma guards and its helpers under -limitmethodsize, validate() and its checks, and
// equalTo, hashCode and clone with their helpers and seeds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "javagen/driver/tests/jalvern_runner.h"

namespace {

// One module compiled with options: texts that the class must hold and texts it must not.
struct text_row {
    const char* label;
    const char* module;
    std::vector<std::string> options;
    const char* class_name;
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

class ToedMembers : public JalvernTest {
protected:
    // Compiles the module text (its module is M) with the options and returns the file of a class.
    std::string class_text(const std::string& module, const std::vector<std::string>& options, const char* class_name) {
        temp_directory::write_file("m.asn", "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n" + module + "\nEND\n");
        std::filesystem::remove_all("proj");
        std::vector<std::string> words = options;
        for (const char* word : {"-output", "proj", "-path", ".", "m.asn"})
            words.push_back(word);
        last_ = run_jalvern(words);
        return temp_directory::read_file(std::string("proj/m/") + class_name + ".java");
    }
    // The text from the first occurrence of `from` up to the next of `to`.
    static std::string between(const std::string& text, const std::string& from, const std::string& to) {
        size_t begin = text.find(from);
        if (begin == std::string::npos) return "";
        size_t end = text.find(to, begin + from.size());
        return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    }
    static size_t count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    // Each row's module compiled with its options: the class holds its present texts and
    // none of its absent ones.
    void check_rows(const std::vector<text_row>& rows) {
        for (const text_row& r : rows) {
            std::string text = class_text(r.module, r.options, r.class_name);
            ASSERT_FALSE(text.empty()) << r.label << ": no class " << r.class_name << "\n" << last_.messages;
            for (const std::string& t : r.present)
                EXPECT_NE(text.find(t), std::string::npos) << r.label << ": " << t << "\n" << text;
            for (const std::string& t : r.absent)
                EXPECT_EQ(text.find(t), std::string::npos) << r.label << ": " << t << "\n" << text;
        }
    }
    jalvern_result last_;
};

TEST_F(ToedMembers, ConstantsAndTagTables) {
    const char* two = "T ::= SET { a INTEGER, b BOOLEAN }\nQ ::= SEQUENCE { a INTEGER, b BOOLEAN }\nC ::= CHOICE { a INTEGER }";
    const std::string tag_table =
        "    public static enum __Tag\n    {\n\t__a(\"a\"),\n\t__b(\"b\"),\n\t_null_(\"_null_\");\n\tprivate String tag;\n"
        "\tprivate static java.util.HashMap<String, __Tag> map =\n\t    new java.util.HashMap<String, __Tag>(3);\n";
    const std::string tag_end = "\tstatic {\n\t    for (__Tag t:values())\n\t\tmap.put(t.getTag(), t);\n\t}\n    }\n";
    const char* strings = "A ::= IA5String (FROM (\"AB\"))\n"
                          "T ::= SEQUENCE { x A, y SEQUENCE OF IA5String (SIZE(1..4)) (FROM (\"AB\")) }\n"
                          "L ::= SEQUENCE OF IA5String (SIZE(1..4)) (FROM (\"AB\"))";
    std::vector<text_row> rows = {
        {"no -toed", two, {"-xer", "-json"}, "T", {}, {"__Tag", "_cTmInfo_"}},
        {"SET under -xer", two, {"-toed", "-xer"}, "T", {tag_table, tag_end, "public static __Tag getTagSub(String tag) {"}, {}},
        {"SEQUENCE under -xer alone", two, {"-toed", "-xer"}, "Q", {}, {"__Tag"}},
        {"SEQUENCE under -json", two, {"-toed", "-json"}, "Q", {tag_table}, {}},
        {"CHOICE of one alternative", two, {"-toed", "-xer", "-json"}, "C", {}, {"__Tag"}},
        {"element alphabet under -per", strings, {"-toed", "-per"}, "L",
         {"     */\n    public static final EPAInfo _cEPAInfo_element = \n\tnew PAInfo (\n\t    (short)1,\n\t    'A',\n\t    'B',"},
         {"_cEPAInfo_ ="}},
        {"a component refers to its class's constant", strings, {"-toed", "-per"}, "T",
         {"public static final EPAInfo _cEPAInfo_x = \n\tproj.m.A._cEPAInfo_;\n"}, {}},
        {"the class's own alphabet", strings, {"-toed", "-per"}, "A", {"public static final EPAInfo _cEPAInfo_ = \n\tnew PAInfo ("}, {}},
        {"no alphabet constants without PER", strings, {"-toed", "-ber"}, "T", {}, {"_cEPAInfo_"}},
        {"BIT STRING with named bits under -ber", "F ::= BIT STRING { a(0), b(3) } (SIZE(4..8))\nS ::= SEQUENCE { f F }",
         {"-toed", "-ber"}, "F",
         {"    public static final Bounds _cBounds_ = \n\tnew Bounds (\n\t    java.lang.Long.valueOf(4),\n\t    java.lang.Long.valueOf(8)\n\t);\n"
          "    \n    /**\n     * The list of named bits (reserved for internal use).",
          "    public static final MemberList _cBitList_ = \n\tnew MemberList (\n\t    new MemberListElement[] {\n",
          "     * Returns whether the type has a named bit list or has none.\n     */\n    public boolean hasNamedBits()\n"
          "    {\n\treturn true;\n    }\n",
          "     * Returns the named bit list for this Bit String type.\n     */\n    public MemberList getNamedBits()\n"
          "    {\n        return _cBitList_;\n    }\n"},
         {}},
        {"a component's bounds refer to its class", "F ::= BIT STRING { a(0), b(3) } (SIZE(4..8))\nS ::= SEQUENCE { f F }",
         {"-toed", "-ber"}, "S", {"    public static final Bounds _cBounds_f = \n\tproj.m.F._cBounds_;\n"}, {"_cBitList_f"}},
        {"TIME: a reference to the base's constant alone", "D ::= DATE\nU ::= SEQUENCE { d D, e DATE }", {"-toed"}, "U",
         {"     * Effective property settings (reserved for internal use).",
          "public static final TimeInfo _cTmInfo_d = \n\tproj.m.D._cTmInfo_;\n",
          "public static final TimeInfo _cTmInfo_e = \n\tnew TimeInfo(\n\t    new TimeSettings ("},
         {}},
    };
    check_rows(rows);
}

TEST_F(ToedMembers, PrinterMethods) {
    std::vector<text_row> rows = {
        // a may be absent: the comma before b is guarded, the closing line break is not.
        {"optional first", "T ::= SEQUENCE { a INTEGER OPTIONAL, b BOOLEAN }", {"-toed"}, "T",
         {"\tboolean comma0 = false;\n\twriter.print('{');\n\tprinter.indent();\n\tif (this.a != null) {\n\t    try {\n"
          "\t\tcomma0 = true;\n\t\tprinter.newLine(writer);\n\t\twriter.print(\"a \");\n\t\twriter.print(this.a.longValue());\n",
          "\ttry {\n\t    if (comma0)\n\t        writer.print(',');\n\t    comma0 = true;\n\t    printer.newLine(writer);\n"
          "\t    writer.print(\"b \");\n\t    printer.print(this.b, writer);\n",
          "\tprinter.undent();\n\tprinter.newLine(writer);\n\twriter.print('}');\n    }\n",
          "public String toString()", "return (new DataPrinter()).print(this);", "return \"T\";"},
         {}},
        {"mandatory first", "T ::= SEQUENCE { a INTEGER, b BOOLEAN OPTIONAL, c NULL OPTIONAL }", {"-toed"}, "T",
         {"\t\twriter.print(',');\n\t\tcomma0 = true;\n\t\tprinter.newLine(writer);\n\t\twriter.print(\"b \");",
          "\t\twriter.print(',');\n\t\tcomma0 = true;\n\t\tprinter.newLine(writer);\n\t\twriter.print(\"c \");"},
         {"if (comma0)"}},
        {"all optional", "T ::= SEQUENCE { a INTEGER OPTIONAL }", {"-toed"}, "T",
         {"\tprinter.undent();\n\tif (comma0)\n\t    printer.newLine(writer);\n"}, {}},
        {"DEFAULT", "T ::= SEQUENCE { a INTEGER DEFAULT 4 }", {"-toed"}, "T",
         {"if (this.a != null || printer.isPrintingOfImpliedValuesEnabled()) {", "if (this.a == null) {\n"
          "\t\t    writer.print(a__default.longValue());\n\t\t} else {\n\t\t    writer.print(this.a.longValue());"},
         {}},
        // B is used once: it is printed in place, reading its fields through the cast.
        {"CHOICE", "T ::= CHOICE { a INTEGER, b SEQUENCE { x BOOLEAN } }", {"-toed"}, "T",
         {"\tswitch (this.mChosenFlag) {\n\tcase a_chosen:\n\t    try {\n\t\twriter.print(\"a : \");\n"
          "\t\twriter.print(((INTEGER)this.mChosenValue).longValue());\n",
          "\t\twriter.print(\"b : \");\n\t\tboolean comma1 = false;\n\t\twriter.print('{');\n",
          "\t\t    printer.print(((proj.m.T.B)this.mChosenValue).x, writer);\n",
          "\tdefault:\n\t    writer.print(\"-- unknown selection --\");\n\t}\n"},
         {").printValue(printer, writer);"}},
        // In another class's method a CHOICE is read through its accessors and its
        // alternatives' numbers are named with its class.
        {"CHOICE in place", "S ::= SEQUENCE { c CHOICE { p INTEGER, q BOOLEAN } }", {"-toed"}, "S",
         {"\t    switch (this.c.getChosenFlag()) {\n\t    case proj.m.S.C.p_chosen:\n\t\ttry {\n",
          "\t\t    writer.print(((INTEGER)this.c.getChosenValue()).longValue());\n", "\t    case proj.m.S.C.q_chosen:\n"},
         {"this.c.mChosen", "case p_chosen", "this.c.printValue("}},
        {"DEFAULT in place", "S ::= SEQUENCE { a SEQUENCE { x INTEGER DEFAULT 3 } }", {"-toed"}, "S",
         {"\t\t    if (this.a.x == null) {\n\t\t\twriter.print(proj.m.S.A.x__default.longValue());\n"}, {}},
        {"SEQUENCE OF", "T ::= SEQUENCE OF SEQUENCE { x BOOLEAN }", {"-toed"}, "T",
         {"\tjava.util.ArrayList<proj.m.T.Sequence_> temp0 = this.elements;\n\tint len0 = temp0 != null ? temp0.size() : 0;\n",
          "\t    for (idx0 = 0; idx0 < len0; idx0++) {\n\t\tif (idx0 > 0)\n\t\t    writer.print(',');\n"
          "\t\tprinter.newLine(writer);\n\t\tboolean comma1 = false;\n\t\twriter.print('{');\n",
          "\t\t    printer.print(temp0.get(idx0).x, writer);\n",
          "\t    if (len0 > 0)\n\t        printer.newLine(writer);\n"},
         {").printValue(printer, writer);"}},
        {"SEQUENCE OF a named element", "T ::= SEQUENCE OF item INTEGER", {"-toed"}, "T",
         {"\t\tprinter.newLine(writer);\n\t\twriter.print(\"item\");\n\t\twriter.print(' ');\n"
          "\t\twriter.print(temp0.get(idx0).longValue());\n"},
         {}},
        {"SEQUENCE OF in place", "S ::= SEQUENCE { l SEQUENCE OF INTEGER }", {"-toed"}, "S",
         {"\t    java.util.ArrayList<INTEGER> temp1 = this.l.elements;\n\t    int len1 = temp1 != null ? temp1.size() : 0;\n",
          "writer.print(temp1.get(idx1).longValue());"},
         {"this.l.printValue("}},
        // A type used more than once gets a printer of its own that its users call.
        {"a type used twice", "S ::= SEQUENCE { x R, y R }\nR ::= SEQUENCE { b BOOLEAN }", {"-toed"}, "S",
         {"\t    this.x.printValue(printer, writer);\n", "\t    this.y.printValue(printer, writer);\n"}, {"this.x.b"}},
        {"its printer", "S ::= SEQUENCE { x R, y R }\nR ::= SEQUENCE { b BOOLEAN }", {"-toed"}, "R",
         {"public void printValue(DataPrinter printer, java.io.PrintWriter writer)"}, {"public String toString()"}},
        {"a type used once", "S ::= SEQUENCE { x R }\nR ::= SEQUENCE { b BOOLEAN }", {"-toed"}, "S",
         {"\t\tprinter.print(this.x.b, writer);\n"}, {"this.x.printValue("}},
        {"no printer of its own", "S ::= SEQUENCE { x R }\nR ::= SEQUENCE { b BOOLEAN }", {"-toed"}, "R", {},
         {"printValue("}},
        {"a type used in place has no printer of its own", "S ::= SEQUENCE { x N }\nN ::= INTEGER (-1..4)", {"-toed"}, "S",
         {"writer.print(this.x.longValue());"}, {}},
    };
    check_rows(rows);
    EXPECT_EQ(class_text("S ::= SEQUENCE { x N }\nN ::= INTEGER (-1..4)", {"-toed"}, "N").find("printValue"),
              std::string::npos);
}

// The decoders hand back an extensible enumeration's unknown enumerator for a value that
// names none; under -relaySafe it keeps the value and the coder it came from. A PDU whose
// class extends another generated class prints itself under its own name.
TEST_F(ToedMembers, UnknownEnumeratorsAndDerivedPdus) {
    const char* module = "E ::= ENUMERATED { a, b, ..., c }\nF ::= ENUMERATED { a, b }\nS ::= SEQUENCE { e E, f F }\n"
                         "A ::= SEQUENCE { x INTEGER OPTIONAL }\nB ::= A (WITH COMPONENTS { x PRESENT })\nH ::= SEQUENCE { a A }";
    std::vector<text_row> rows = {
        {"extensible", module, {"-toed"}, "E",
         {"     * Methods for \"unknownEnumerator\"\n     */\n    private static final E cUnknownEnumerator = \n\tnew E(-1);\n"
          "    public boolean isUnknownEnumerator()\n    {\n\treturn this == cUnknownEnumerator;\n    }\n",
          "    public static E unknownEnumerator()\n    {\n\treturn cUnknownEnumerator;\n    }\n",
          "    public E getUnknownEnumerator()\n    {\n\treturn cUnknownEnumerator;\n    }\n"},
         {}},
        {"extensible, relay-safe", module, {"-toed", "-relaySafe"}, "E",
         {"    private E(long value, String transferSyntaxID)\n    {\n\tsuper(value, transferSyntaxID);\n    }\n",
          "    public static E unknownEnumerator(long value, String transferSyntaxID)\n    {\n"
          "\treturn new E(value, transferSyntaxID);\n    }\n",
          "    public E getUnknownEnumerator(long value, String transferSyntaxID)\n    {\n"
          "\treturn E.unknownEnumerator(value, transferSyntaxID);\n    }\n"},
         {"cUnknownEnumerator"}},
        {"not extensible", module, {"-toed"}, "F", {}, {"unknownEnumerator"}},
        {"a derived PDU", module, {"-toed"}, "B",
         {"public class B extends A {", "public void printValue(DataPrinter printer, java.io.PrintWriter writer)",
          "\t\twriter.print(this.x.longValue());\n", "    public String getTypeName()\n    {\n        return \"B\";\n    }\n"},
         {}},
    };
    check_rows(rows);
}

std::string many_components(int n) {
    std::string text = "T ::= SEQUENCE {";
    for (int i = 1; i <= n; ++i)
        text += std::string(i > 1 ? "," : "") + "\n  c" + std::to_string(i) + " INTEGER";
    return text + " }";
}

TEST_F(ToedMembers, PrinterHelpersUnderTheMethodSizeLimit) {
    std::string text = class_text(many_components(25), {"-toed", "-limitmethodsize", "100"}, "T");
    std::string first = between(text, "public void printValue(", "private void printValue1(");
    EXPECT_NE(first.find("\tprintValue1(printer, writer, comma0);\n    }\n"), std::string::npos) << first;
    for (const char* head : {"private void printValue1(DataPrinter printer, java.io.PrintWriter writer, boolean comma0)\n"
                             "\t    throws Exception\n    {\n",
                             "private void printValue2(DataPrinter printer, java.io.PrintWriter writer, boolean comma0)"})
        EXPECT_NE(text.find(head), std::string::npos) << head << "\n" << text;
    // Every component is printed once, the closing brace by the last helper only.
    EXPECT_EQ(count(text, "writer.print(\"c"), 25u);
    EXPECT_EQ(count(text, "writer.print('}');"), 1u);
    std::string plain = class_text(many_components(25), {"-toed"}, "T");
    EXPECT_EQ(plain.find("printValue1"), std::string::npos);
}

TEST_F(ToedMembers, ValidateMethods) {
    const char* module = "T ::= INTEGER (1..10)\nU ::= INTEGER (1..10 | 20)\nS ::= SEQUENCE { x V, a INTEGER (0..9) OPTIONAL }\n"
                         "V ::= INTEGER (5)\nW ::= INTEGER (-9223372036854775808..9223372036854775807)\n"
                         "L ::= SEQUENCE (SIZE (1..5)) OF INTEGER\nN ::= VisibleString (FROM (\"a\"..\"z\") ^ SIZE (1..8))\n"
                         "E ::= INTEGER (1..10, ...)\nP ::= VisibleString";
    std::vector<std::string> options = {"-toed", "-constraints"};
    std::vector<text_row> rows = {
        {"INTEGER (1..10), a PDU", module, options, "T",
         {"    public boolean validate() throws ValidateFailedException\n    {\n\tValidateFailedException saveVFE0 = null;\n"
          "\tsaveVFE0 = this.longValue() >= 1 && this.longValue() <= 10 ? null : \n"
          "\t    new com.vyr.asn1.ValidateFailedException(ExceptionDescriptor._valueRange, null, this.toString());\n"
          "\tif (saveVFE0 != null)\n\t    throw saveVFE0;\n\t\n\treturn true;\n    }\n"},
         {}},
        {"two cells", module, options, "U",
         {"\tsaveVFE0 = (this.longValue() >= 1 && this.longValue() <= 10) ||\n\t    (this.longValue() == 20) ? null : \n"
          "\t    new com.vyr.asn1.ValidateFailedException(ExceptionDescriptor._valueRange, null, this.toString());\n"},
         {}},
        {"a single value in place, an OPTIONAL component", module, options, "S",
         {"\tif (this.x != null) {\n\t    saveVFE0 = this.x.longValue() == 5 ? null : \n\t\tnew com.vyr.asn1.ValidateFailedException("
          "ExceptionDescriptor._singleValue, null, \"value V ::= \" + this.x.longValue());\n"
          // a missing mandatory component fails as such
          "\t} else {\n\t    saveVFE0 = new com.vyr.asn1.ValidateFailedException(ExceptionDescriptor._presence_constraint, "
          "null, \"check field 'x' (type: V)\");\n\t}\n"
          "\tif (saveVFE0 != null) {\n\t    saveVFE0.appendFieldContext(\"'x'\", \"V\");\n\t    throw saveVFE0;\n\t}\n",
          "\tif (this.a != null) {\n\t    saveVFE0 = this.a.longValue() >= 0 && this.a.longValue() <= 9 ? null : \n",
          "\t    if (saveVFE0 != null) {\n\t        saveVFE0.appendFieldContext(\"'a'\", \"INTEGER\");\n"},
         {}},
        {"the representation's whole range", module, options, "W", {}, {"validate()"}},
        {"SIZE of a list", module, options, "L",
         {"\tsaveVFE0 = this.getSize() >= 1 && this.getSize() <= 5 ? null : \n\t    new com.vyr.asn1.ValidateFailedException("
          "ExceptionDescriptor._sizeConstraint, null, \"Size of \" + this.getSize() + \" is out of range\");\n"},
         {}},
        {"size and alphabet of a string", module, options, "N",
         {"\tsaveVFE0 = this.getSize() >= 1 && this.getSize() <= 8 ? null : ",
          "\tif (saveVFE0 == null)\n\t    saveVFE0 = com.vyr.util.ValidateTool.inAlphabet(this.stringValue(), new int[] {97, 122}) ? null : \n"
          "\t\tnew com.vyr.asn1.ValidateFailedException(ExceptionDescriptor._permittedAlphabet, null, this.toString());\n"},
         {}},
        {"an extensible constraint checks nothing", module, options, "E", {}, {"validate()"}},
        {"nothing to check", module, options, "P", {}, {"validate()"}},
        {"no explicit -constraints, no validate()", module, {"-toed"}, "S", {}, {"validate()", "saveVFE"}},
    };
    const char* presence = "A ::= SEQUENCE { x INTEGER OPTIONAL, y BOOLEAN OPTIONAL, z NULL OPTIONAL }\n"
                           "B ::= A (WITH COMPONENTS { ..., x PRESENT, y ABSENT })\nC ::= A (WITH COMPONENTS { x })\n"
                           "D ::= A (WITH COMPONENTS { ..., x PRESENT } | WITH COMPONENTS { ..., y PRESENT })\n"
                           "H ::= SEQUENCE { b B }";
    const std::vector<text_row> presence_rows = {
        {"PRESENT and ABSENT", presence, options, "B",
         {"\tif (saveVFE0 == null)\n\t    saveVFE0 = this.x != null ? null : \n\t\tnew com.vyr.asn1.ValidateFailedException("
          "ExceptionDescriptor._presence_constraint, null, \"check field 'x' (type: INTEGER)\");\n",
          "saveVFE0 = this.y == null ? null : \n\t\tnew com.vyr.asn1.ValidateFailedException("
          "ExceptionDescriptor._absence_constraint, null, \"check field 'y' (type: BOOLEAN)\");\n"},
         {"this.z != null ? null", "this.z == null ? null"}},
        {"a full specification leaves the others absent", presence, options, "C",
         {"saveVFE0 = this.y == null ? null : ", "saveVFE0 = this.z == null ? null : "}, {"this.x != null ? null", "this.x == null ? null"}},
        {"a union checks nothing", presence, options, "D", {}, {"validate()"}},
        {"a component with its own validate()", presence, options, "H",
         {"\t    try {\n\t        this.b.validate();\n\t    } catch (ValidateFailedException e) {\n\t        saveVFE0 = e;\n\t    }\n",
          "\tif (saveVFE0 != null) {\n\t    saveVFE0.appendFieldContext(\"'b'\", \"B\");\n"},
         {}},
    };
    rows.insert(rows.end(), presence_rows.begin(), presence_rows.end());
    const char* choice = "A ::= CHOICE { x INTEGER, y BOOLEAN, z NULL }\nB ::= A (WITH COMPONENTS { ..., y ABSENT })\n"
                         "C ::= A (WITH COMPONENTS { x PRESENT })";
    rows.push_back({"an ABSENT alternative", choice, options, "B",
                    {"\tif (saveVFE0 == null)\n\t    saveVFE0 = this.mChosenFlag != y_chosen ? null : \n"
                     "\t\tnew com.vyr.asn1.ValidateFailedException(ExceptionDescriptor._absence_constraint, null, "
                     "\"check field 'y' (type: BOOLEAN)\");\n"},
                    {"x_chosen ? null", "z_chosen ? null"}});
    rows.push_back({"a full specification of a CHOICE", choice, options, "C",
                    {"saveVFE0 = this.mChosenFlag == x_chosen ? null : ", "saveVFE0 = this.mChosenFlag != y_chosen ? null : ",
                     "saveVFE0 = this.mChosenFlag != z_chosen ? null : "},
                    {}});
    check_rows(rows);
}

// Types other than INTEGER are checked against their single values, each a constant
// _v_<n> of the class whose validate() compares with it, made of the class of the values
// compared (their equals() asks for the same class); WITH COMPONENT checks every element.
TEST_F(ToedMembers, SingleValueAndElementChecks) {
    const char* module = "S ::= IA5String (\"abc\" | \"de\")\nT ::= BIT STRING ('101'B | '11'B)\nO ::= OCTET STRING ('0A0B'H)\n"
                         "Q ::= SEQUENCE { s IA5String (\"x\" | \"y\"), b BOOLEAN (TRUE), e ENUMERATED { a, b, c } (a | c) }\n"
                         "L0 ::= SEQUENCE OF INTEGER\nL ::= L0 (WITH COMPONENT (1..5 | 9))\n"
                         "K0 ::= SEQUENCE OF IA5String\nK ::= K0 (WITH COMPONENT (\"a\" | \"b\"))\n"
                         "U ::= IA5String (\"abc\" | \"de\", ...)\n"
                         "R0 ::= SEQUENCE { id INTEGER, note IA5String OPTIONAL }\n"
                         "R ::= R0 (WITH COMPONENTS { ..., id (1..9), note (\"a\" | \"b\") })\n"
                         "C0 ::= CHOICE { n INTEGER, s IA5String }\nC ::= C0 (WITH COMPONENTS { ..., n (0..3) })\n"
                         "X ::= R0 (WITH COMPONENTS { ..., id (1..9) } | WITH COMPONENTS { ..., note PRESENT })\n"
                         "N ::= BIT STRING { p(0), r(2) } ({p, r})";
    std::vector<std::string> options = {"-toed", "-constraints"};
    std::vector<text_row> rows = {
        {"a string PDU", module, options, "S",
         {"\tsaveVFE0 = (this.equals(S._v_1) || this.equals(S._v_2))\n\t    ? null : \n"
          "\t\tnew ValidateFailedException(ExceptionDescriptor._singleValue, null, this.toString());\n",
          "    public static AbstractData _v_1 = \n\tnew S(\"abc\");\n    public static AbstractData _v_2 = \n\tnew S(\"de\");\n"},
         {"_v_3"}},
        // '101'B is 0xA0 with 3 bits, '11'B 0xC0 with 2: the first bit is the leading bit of the first octet.
        {"BIT STRING", module, options, "T",
         {"saveVFE0 = (this.equals(T._v_1) || this.equals(T._v_2))",
          "    public static AbstractData _v_1 = \n\tnew T (\n\t    new byte[]\n\t    {(byte)0xa0}, 3);\n",
          "    public static AbstractData _v_2 = \n\tnew T (\n\t    new byte[]\n\t    {(byte)0xc0}, 2);\n"},
         {}},
        {"OCTET STRING", module, options, "O",
         {"\tsaveVFE0 = this.equals(O._v_1)\n\t    ? null : \n",
          "    public static AbstractData _v_1 = \n\tnew O (\n\t    new byte[]\n\t    {(byte)0x0a, (byte)0x0b});\n"},
         {}},
        {"components", module, options, "Q",
         {"\t    saveVFE0 = (this.s.equals(Q._v_1) || this.s.equals(Q._v_2))\n\t\t? null : \n"
          "\t\t    new ValidateFailedException(ExceptionDescriptor._singleValue, null, null);\n",
          "\t    saveVFE0 = this.b.equals(Q._v_3)\n", "\t    saveVFE0 = (this.e.equals(Q._v_4) || this.e.equals(Q._v_5))\n",
          "    public static AbstractData _v_1 = \n\tnew IA5String(\"x\");\n", "    public static AbstractData _v_3 = \n\tnew BOOLEAN(true);\n",
          "    public static AbstractData _v_4 = \n\tproj.m.Q.E.a;\n    public static AbstractData _v_5 = \n\tproj.m.Q.E.c;\n"},
         {"_v_6"}},
        {"INTEGER elements", module, options, "L",
         {"\tfor (idx0 = 0; saveVFE0 == null && idx0 < len0; idx0++) {\n"
          "\t    saveVFE0 = ((temp0.get(idx0).longValue() >= 1 && temp0.get(idx0).longValue() <= 5) || "
          "temp0.get(idx0).longValue() == 9) ? null : \n"
          "\t\tnew com.vyr.asn1.ValidateFailedException(ExceptionDescriptor._valueRange, null, \"value INTEGER ::= \" + "
          "temp0.get(idx0).longValue());\n"
          "\t    if (saveVFE0 != null) {\n\t        saveVFE0.appendElementContext(null, \"INTEGER\", idx0);\n"},
         {}},
        {"string elements", module, options, "K",
         {"\t    saveVFE0 = (temp0.get(idx0).equals(K._v_1) || temp0.get(idx0).equals(K._v_2))\n",
          "    public static AbstractData _v_2 = \n\tnew IA5String(\"b\");\n"},
         {}},
        {"an extensible constraint checks nothing", module, options, "U", {}, {"validate()", "_v_1"}},
        {"WITH COMPONENTS on components", module, options, "R",
         {"\tif (saveVFE0 == null && this.id != null) {\n"
          "\t    saveVFE0 = this.id.longValue() >= 1 && this.id.longValue() <= 9 ? null : \n"
          "\t\tnew com.vyr.asn1.ValidateFailedException(ExceptionDescriptor._valueRange, null, \"value INTEGER ::= \" + "
          "this.id.longValue());\n\t    if (saveVFE0 != null) {\n\t        saveVFE0.appendFieldContext(\"'id'\", \"INTEGER\");\n",
          "\tif (saveVFE0 == null && this.note != null) {\n"
          "\t    saveVFE0 = (this.note.equals(R._v_1) || this.note.equals(R._v_2))\n",
          "    public static AbstractData _v_1 = \n\tnew IA5String(\"a\");\n"},
         {}},
        {"WITH COMPONENTS on an alternative", module, options, "C",
         {"\tif (saveVFE0 == null && this.mChosenFlag == n_chosen) {\n"
          "\t    saveVFE0 = ((INTEGER)this.mChosenValue).longValue() >= 0 && ((INTEGER)this.mChosenValue).longValue() <= 3 ? "
          "null : \n",
          "\t        saveVFE0.appendElementContext(\"'n'\", \"INTEGER\", 0);\n"},
         {"== s_chosen) {"}},
        {"a union of WITH COMPONENTS checks nothing", module, options, "X", {}, {"validate()"}},
        // '101'B and '10100'B are the same value of a type with named bits.
        {"named bits", module, options, "N", {}, {"_v_1"}},
        {"no explicit -constraints", module, {"-toed"}, "Q", {}, {"validate()", "_v_1"}},
    };
    // A SEQUENCE or SEQUENCE OF value is compared with its single values component by component.
    const char* structured = "S0 ::= SEQUENCE { a INTEGER, b BOOLEAN OPTIONAL }\nSV ::= S0 ({ a 5 } | { a 6, b TRUE })\n"
                             "L0 ::= SEQUENCE OF INTEGER\nLV ::= L0 ({ 1, 2 })\n"
                             "P0 ::= CHOICE { a INTEGER, b INTEGER }\nPV ::= P0 (a : 5 | b : 7)";
    rows.push_back({"SEQUENCE single values", structured, options, "SV",
                    {"\t    saveVFE0 = (this.equals(GenericComparator.instance, SV._v_1) || "
                     "this.equals(GenericComparator.instance, SV._v_2))\n\t\t? null : \n",
                     "    public static AbstractData _v_1 = \n\tnew SV (\n\t    new com.vyr.asn1.INTEGER(5),\n\t    null);\n",
                     "    public static AbstractData _v_2 = \n\tnew SV (\n\t    new com.vyr.asn1.INTEGER(6),\n"
                     "\t    new com.vyr.asn1.BOOLEAN(true));\n"},
                    {}});
    rows.push_back({"SEQUENCE OF single value", structured, options, "LV",
                    {"saveVFE0 = this.equals(GenericComparator.instance, LV._v_1)\n",
                     "    public static AbstractData _v_1 = \n\tnew LV (\n\t    new INTEGER[] {\n\t\tnew INTEGER(1),\n"
                     "\t\tnew INTEGER(2)});\n"},
                    {}});
    // The alternative is part of the CHOICE value compared: b : 5 is not a : 5.
    rows.push_back({"CHOICE single values", structured, options, "PV",
                    {"\t    saveVFE0 = (this.equals(GenericComparator.instance, PV._v_1) || "
                     "this.equals(GenericComparator.instance, PV._v_2))\n",
                     "    public static AbstractData _v_1 = \n\tPV.createPVWithA (new com.vyr.asn1.INTEGER(5));\n",
                     "    public static AbstractData _v_2 = \n\tPV.createPVWithB (new com.vyr.asn1.INTEGER(7));\n"},
                    {}});
    check_rows(rows);
}

TEST_F(ToedMembers, EqualityHashAndCloneHelpers) {
    std::string text = class_text(many_components(250), {"-toed", "-limitmethodsize", "100"}, "T");
    std::vector<std::string> present = {
        "public boolean equalTo(T that) {", "\treturn equalTo1(that);\n    }\n", "private boolean equalTo1(T that) {",
        "private boolean equalTo2(T that) {", "\tint hash = 3;\n\thash = 41 * hash + (this.c1 != null ? this.c1.hashCode() : 0);",
        "\treturn hash1(hash);\n    }\n", "private int hash1(int hash) {", "private int hash2(int hash) {",
        "private T clone1(T copy) {", "private T clone2(T copy) {"};
    for (const std::string& t : present) EXPECT_NE(text.find(t), std::string::npos) << t;
    for (const char* t : {"equalTo3", "hash3(", "clone3("}) EXPECT_EQ(text.find(t), std::string::npos) << t;
    // the first method holds c1 .. c100, the first helper c101 .. c200
    std::string helper = between(text, "private boolean equalTo1(T that) {", "private boolean equalTo2(T that) {");
    EXPECT_NE(helper.find("this.c101.equalTo(that.c101)"), std::string::npos);
    EXPECT_NE(helper.find("this.c200.equalTo(that.c200)"), std::string::npos);
    EXPECT_EQ(helper.find("this.c201.equalTo"), std::string::npos);
    EXPECT_EQ(class_text(many_components(250), {"-toed"}, "T").find("equalTo1"), std::string::npos);

    std::vector<text_row> rows = {
        {"SEQUENCE OF seed", "T ::= SEQUENCE OF INTEGER", {"-toed"}, "T",
         {"\tint hash = 7;\n\thash = 79 * hash + (this.elements != null ? this.elements.hashCode() : 0);\n\treturn hash;",
          "\tfor (int i = 0; i < size; i++) {\n\t    if (!this.get(i).equalTo(that.get(i)))\n\t\treturn false;",
          "\t    copy.elements = new java.util.ArrayList<INTEGER>(elements.size());"},
         {}},
        {"SET OF: multisets", "T ::= SET OF INTEGER", {"-toed"}, "T",
         {"\tboolean[] taken = new boolean[size];", "if (!taken[j] && element.equalTo(that.get(j))) {", "hash = 79 * hash + sum;"},
         {}},
        {"OPTIONAL and DEFAULT", "T ::= SEQUENCE { a INTEGER OPTIONAL, b INTEGER DEFAULT 3 }", {"-toed"}, "T",
         {"\tif (this.a != null && that.a != null) {\n\t    if (!this.a.equalTo(that.a))\n\t\treturn false;\n"
          "\t} else if (this.a != null || that.a != null) {\n\t    return false;\n\t}\n",
          "\t} else if (this.b != null) {\n\t    if (!this.b.equalTo(b__default))\n\t\treturn false;\n"
          "\t} else if (that.b != null) {\n\t    if (!b__default.equalTo(that.b))\n\t\treturn false;\n\t}\n",
          "hash = 41 * hash + (this.b != null ? this.b : b__default).hashCode();",
          "\tif (this.a != null)\n\t    copy.a = (INTEGER)this.a.clone();\n",
          "public int numComponents()\n    {\n\treturn 2;", "\tcase 1:\n\t    return this.b;\n"},
         {}},
        {"CHOICE: no hashCode", "T ::= CHOICE { a INTEGER, b BOOLEAN }", {"-toed"}, "T",
         {"public T clone() {\n\treturn (T)super.clone();", "return this.mChosenFlag == b_chosen ? this.mChosenValue : null;"},
         {"hashCode()", "equalTo(T"}},
    };
    check_rows(rows);
}

} // namespace
