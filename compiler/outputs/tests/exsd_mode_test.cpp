// The Extended XER mode of the XSD writer on compiled modules: the target namespace and
// the form defaults, attributes and their DEFAULT values, names from NAME instructions and
// the errors for namespaces and instructions that the schema cannot express.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "compiler/outputs/tests/xml_schema_fixture.h"

namespace {

std::string exer_module(const std::string& body) {
    return "M DEFINITIONS XER INSTRUCTIONS AUTOMATIC TAGS ::= BEGIN\n" + body +
           "ENCODING-CONTROL XER\n  GLOBAL-DEFAULTS MODIFIED-ENCODINGS\nEND\n";
}

// The value of the attribute `name` on the first line holding `anchor`, or "".
std::string attribute_value(const std::string& text, const std::string& anchor, const std::string& name) {
    size_t at = text.find(anchor);
    if (at == std::string::npos) return "";
    size_t end = text.find('\n', at);
    std::string line = text.substr(at, end - at);
    size_t start = line.find(" " + name + "=\"");
    if (start == std::string::npos) return "";
    start += name.size() + 3;
    return line.substr(start, line.find('"', start) - start);
}

TEST(ExsdMode, WithoutNamespacesTheSchemaHasNoTargetNamespace) {
    schema_compilation c(exer_module("Rec ::= SEQUENCE { a INTEGER, b [NAME AS \"Bee\"] BOOLEAN }\n"), "-zexsd");
    ASSERT_EQ(c.compilation.status, 0) << c.compilation.messages;
    std::string text = c.file("input.exsd");
    EXPECT_EQ(occurrences(text, "xmlns="), 0) << text;
    EXPECT_EQ(occurrences(text, "targetNamespace"), 0) << text;
    EXPECT_EQ(occurrences(text, "FormDefault"), 0) << text;
    EXPECT_EQ(occurrences(after_header(text), "<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"\n"
                                              "        xmlns:vyr=\"http://www.vyr.com/XSD\">\n"),
              1)
        << text;
    // The NAME instruction names the element.
    EXPECT_EQ(occurrences(text, "\t    <xsd:element name=\"Bee\" type=\"BOOLEAN\"/>\n"), 1) << text;
}

TEST(ExsdMode, NamedNumbersAndBitsAreEmptyElementsOfAMixedType) {
    schema_compilation c(exer_module("Rec ::= SEQUENCE { n INTEGER { one(1), two(2) }, b BIT STRING { x(0), y(1) } }\n"),
                         "-zexsd");
    ASSERT_EQ(c.compilation.status, 0) << c.compilation.messages;
    std::string text = c.file("input.exsd");
    EXPECT_EQ(occurrences(text, "\t    <xsd:element name=\"n\">\n\t\t<xsd:complexType mixed=\"true\">\n"
                                "\t\t    <xsd:choice minOccurs=\"0\">\n"
                                "\t\t\t<xsd:element name=\"one\" type=\"NULL\"/>\n"
                                "\t\t\t<xsd:element name=\"two\" type=\"NULL\"/>\n\t\t    </xsd:choice>\n"),
              1)
        << text;
    EXPECT_EQ(occurrences(text, "\t\t    <xsd:sequence minOccurs=\"0\">\n"
                                "\t\t\t<xsd:element name=\"x\" type=\"NULL\"/>\n"
                                "\t\t\t<xsd:element name=\"y\" type=\"NULL\"/>\n"),
              1)
        << text;
    if (!tool_present("xmllint")) return;
    temp_directory::write_file("doc.xml", "<Rec><n><two/></n><b><x/><y/></b></Rec>");
    EXPECT_EQ(run_command("xmllint --noout --schema input.exsd doc.xml 2>xmllint.err"), 0)
        << temp_directory::read_file("xmllint.err");
}

TEST(ExsdMode, ComponentNamespaceWithoutTargetNamespaceIsAnError) {
    schema_compilation c(exer_module("Rec ::= SEQUENCE { a INTEGER, b [NAMESPACE AS \"urn:x\"] INTEGER }\n"),
                         "-zexsd");
    EXPECT_NE(c.compilation.status, 0);
    EXPECT_EQ(c.count_of("C1155E"), 1) << c.compilation.messages;
    EXPECT_NE(c.compilation.messages.find("The field 'b' and the type 'Rec' have different target namespaces."),
              std::string::npos)
        << c.compilation.messages;
    EXPECT_FALSE(c.exists("input.exsd"));
}

TEST(ExsdMode, AttributeWithDefaultFollowsTheSequence) {
    schema_compilation c(exer_module("Rec ::= SEQUENCE {\n  flag [ATTRIBUTE] BOOLEAN DEFAULT TRUE,\n"
                                     "  id [ATTRIBUTE] INTEGER,\n  a INTEGER\n}\n"),
                         "-zexsd");
    ASSERT_EQ(c.compilation.status, 0) << c.compilation.messages;
    std::string text = c.file("input.exsd");
    // The attribute BOOLEAN is written as text: a type of its own beside the element form
    // (both are unnamed BOOLEAN types, so the second user of the name gets a number).
    EXPECT_EQ(occurrences(text, "\t    <xsd:element name=\"a\" type=\"INTEGER\"/>\n\t</xsd:sequence>\n"
                                "\t<xsd:attribute name=\"flag\" type=\"BOOLEAN\" default=\"true\"/>\n"
                                "\t<xsd:attribute name=\"id\" type=\"INTEGER_2\" use=\"required\"/>\n"
                                "    </xsd:complexType>\n"),
              1)
        << text;
    EXPECT_EQ(occurrences(text, "    <xsd:simpleType name=\"BOOLEAN\">\n\t<xsd:restriction base=\"xsd:boolean\"/>\n"), 1)
        << text;
    EXPECT_EQ(occurrences(text, "name=\"flag\""), 1) << text;
}

struct unsupported_case {
    const char* instruction;
    const char* component;
};

class ExsdUnsupported : public ::testing::TestWithParam<unsupported_case> {};

TEST_P(ExsdUnsupported, InstructionIsReportedAndTheFileRemoved) {
    const unsupported_case& u = GetParam();
    schema_compilation c(exer_module(std::string("Rec ::= SEQUENCE { a INTEGER, b ") + u.component + " }\n"), "-zexsd");
    EXPECT_NE(c.compilation.status, 0);
    EXPECT_EQ(c.count_of("C1189E"), 1) << c.compilation.messages;
    EXPECT_NE(c.compilation.messages.find(std::string("represented as an element 'b' in the Extended XER encoding. "
                                                      "The encoding instruction(s) ") +
                                          u.instruction + " are not supported"),
              std::string::npos)
        << c.compilation.messages;
    EXPECT_FALSE(c.exists("input.exsd"));
}

INSTANTIATE_TEST_SUITE_P(Instructions, ExsdUnsupported,
                         ::testing::Values(unsupported_case{"UNTAGGED", "[UNTAGGED] SEQUENCE { c INTEGER }"},
                                           unsupported_case{"LIST", "[LIST] SEQUENCE OF INTEGER"}),
                         [](const ::testing::TestParamInfo<unsupported_case>& info) {
                             return std::string(info.param.instruction);
                         });

TEST(ExsdMode, MostElementsQualifiedMakesTheDefaultQualified) {
    schema_compilation c(exer_module("Rec ::= [NAMESPACE AS \"urn:x\"] SEQUENCE {\n"
                                     "  a [NAMESPACE AS \"urn:x\"] INTEGER,\n  b [NAMESPACE AS \"urn:x\"] BOOLEAN,\n"
                                     "  c INTEGER\n}\n"),
                         "-zexsd");
    ASSERT_EQ(c.compilation.status, 0) << c.compilation.messages;
    std::string text = c.file("input.exsd");
    EXPECT_EQ(occurrences(after_header(text), "<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"\n"
                                              "        xmlns=\"urn:x\"\n        targetNamespace=\"urn:x\"\n"
                                              "        elementFormDefault=\"qualified\"\n"
                                              "        xmlns:vyr=\"http://www.vyr.com/XSD\">\n"),
              1)
        << text;
    EXPECT_EQ(occurrences(text, "<xsd:element name=\"Rec\" type=\"Rec\"/>\n"), 1) << text;
    EXPECT_EQ(occurrences(text, "<xsd:element name=\"a\" type=\"INTEGER\"/>\n"), 1) << text;
    EXPECT_EQ(occurrences(text, "<xsd:element name=\"c\" type=\"INTEGER\" form=\"unqualified\"/>\n"), 1) << text;
    if (!tool_present("xmllint")) return;
    temp_directory::write_file("doc.xml", "<Rec xmlns=\"urn:x\"><a>1</a><b><true xmlns=\"\"/></b><c xmlns=\"\">2</c></Rec>");
    EXPECT_EQ(run_command("xmllint --noout --schema input.exsd doc.xml 2>xmllint.err"), 0)
        << temp_directory::read_file("xmllint.err");
}

TEST(ExsdMode, Utf8StringDefaultIsEscapedForTheAttributeValue) {
    schema_compilation c(exer_module("Rec ::= SEQUENCE {\n  t [ATTRIBUTE] UTF8String DEFAULT \"a<b&c\"\"d'e\",\n"
                                     "  a INTEGER\n}\n"),
                         "-zexsd");
    ASSERT_EQ(c.compilation.status, 0) << c.compilation.messages;
    std::string text = c.file("input.exsd");
    EXPECT_EQ(occurrences(text, "\t<xsd:attribute name=\"t\" type=\"xsd:string\" "
                                "default=\"a&lt;b&amp;c&quot;d&apos;e\"/>\n"),
              1)
        << text;
    if (!tool_present("xmllint")) return;
    EXPECT_EQ(run_command("xmllint --noout input.exsd 2>xmllint.err"), 0) << temp_directory::read_file("xmllint.err");
}

TEST(ExsdMode, Base2RealDefaultReadsBackAsTheSameDouble) {
    // 2^-30 = 9.31322574615478515625E-10: six digits after the point would change it.
    schema_compilation c(exer_module("Rec ::= SEQUENCE {\n"
                                     "  r [ATTRIBUTE] REAL DEFAULT {mantissa 1, base 2, exponent -30},\n"
                                     "  h [ATTRIBUTE] REAL DEFAULT {mantissa 1, base 2, exponent -1},\n"
                                     "  d [ATTRIBUTE] REAL DEFAULT 31.25,\n  a INTEGER\n}\n"),
                         "-zexsd");
    ASSERT_EQ(c.compilation.status, 0) << c.compilation.messages;
    std::string text = c.file("input.exsd");
    std::string r = attribute_value(text, "<xsd:attribute name=\"r\"", "default");
    ASSERT_FALSE(r.empty()) << text;
    EXPECT_EQ(std::strtod(r.c_str(), nullptr), std::ldexp(1.0, -30)) << r;
    EXPECT_EQ(attribute_value(text, "<xsd:attribute name=\"h\"", "default"), "5E-01") << text;
    EXPECT_EQ(occurrences(text, "<xsd:restriction base=\"xsd:double\"/>"), 1) << text;
}

} // namespace

namespace {

// An attribute whose type allows only its DEFAULT value has that value fixed; any other
// DEFAULT is a default.
TEST(ExsdMode, AttributeOfASingleValueTypeIsFixed) {
    schema_compilation c(exer_module("Rec ::= SEQUENCE {\n"
                                     "  v [ATTRIBUTE] INTEGER (5) DEFAULT 5,\n"
                                     "  w [ATTRIBUTE] INTEGER (0..9) DEFAULT 5,\n"
                                     "  s [ATTRIBUTE] IA5String (\"on\") DEFAULT \"on\",\n"
                                     "  a INTEGER\n}\n"),
                         "-zexsd");
    ASSERT_EQ(c.compilation.status, 0) << c.compilation.messages;
    std::string text = c.file("input.exsd");
    EXPECT_EQ(attribute_value(text, "<xsd:attribute name=\"v\"", "fixed"), "5") << text;
    EXPECT_EQ(attribute_value(text, "<xsd:attribute name=\"v\"", "default"), "") << text;
    EXPECT_EQ(attribute_value(text, "<xsd:attribute name=\"w\"", "default"), "5") << text;
    EXPECT_EQ(attribute_value(text, "<xsd:attribute name=\"w\"", "fixed"), "") << text;
    EXPECT_EQ(attribute_value(text, "<xsd:attribute name=\"s\"", "fixed"), "on") << text;
    if (!tool_present("xmllint")) return;
    temp_directory::write_file("good.xml", "<Rec v=\"5\" w=\"3\"><a>1</a></Rec>");
    temp_directory::write_file("bad.xml", "<Rec v=\"6\"><a>1</a></Rec>");
    EXPECT_EQ(run_command("xmllint --noout --schema input.exsd good.xml 2>xmllint.err"), 0)
        << temp_directory::read_file("xmllint.err");
    EXPECT_NE(run_command("xmllint --noout --schema input.exsd bad.xml 2>/dev/null"), 0);
}

// Named numbers of an attribute (written as text) on a constrained INTEGER: a union of
// the names and of the numbers within the range. The range facets apply to xsd:integer,
// since the parent's own simple type is already a union (which takes no range facets).
TEST(ExsdMode, ConstrainedNamedNumbersAsTextAreAUnion) {
    schema_compilation c(exer_module("Rec ::= SEQUENCE { n [ATTRIBUTE] INTEGER { one(1), two(2) } (0..5), a BOOLEAN }\n"),
                         "-zexsd");
    ASSERT_EQ(c.compilation.status, 0) << c.compilation.messages;
    std::string text = c.file("input.exsd");
    EXPECT_EQ(occurrences(text, "\t<xsd:attribute name=\"n\" type=\"INTEGER\" use=\"required\"/>\n"), 1) << text;
    EXPECT_EQ(occurrences(text, "    <xsd:simpleType name=\"INTEGER\">\n"
                                "\t<xsd:union>\n"
                                "\t    <xsd:simpleType>\n"
                                "\t\t<xsd:restriction base=\"xsd:string\">\n"
                                "\t\t    <xsd:enumeration value=\"one\"/>\n"
                                "\t\t    <xsd:enumeration value=\"two\"/>\n"
                                "\t\t</xsd:restriction>\n"
                                "\t    </xsd:simpleType>\n"
                                "\t    <xsd:simpleType>\n"
                                "\t\t<xsd:restriction base=\"xsd:integer\">\n"
                                "\t\t    <xsd:minInclusive value=\"0\"/>\n"
                                "\t\t    <xsd:maxInclusive value=\"5\"/>\n"
                                "\t\t</xsd:restriction>\n"
                                "\t    </xsd:simpleType>\n"
                                "\t</xsd:union>\n"
                                "    </xsd:simpleType>\n"),
              1)
        << text;
    // No other global type is made for the parent.
    EXPECT_EQ(occurrences(text, "name=\"INTEGER_2\""), 0) << text;
    if (!tool_present("xmllint")) return;
    for (const char* value : {"two", "4"}) {
        temp_directory::write_file("doc.xml", std::string("<Rec n=\"") + value + "\"><a><true/></a></Rec>");
        EXPECT_EQ(run_command("xmllint --noout --schema input.exsd doc.xml 2>xmllint.err"), 0)
            << value << temp_directory::read_file("xmllint.err");
    }
    for (const char* value : {"three", "7"}) {
        temp_directory::write_file("doc.xml", std::string("<Rec n=\"") + value + "\"><a><true/></a></Rec>");
        EXPECT_NE(run_command("xmllint --noout --schema input.exsd doc.xml 2>/dev/null"), 0) << value;
    }
}

} // namespace

namespace {

// Attributes of unnamed types of one form: each refers to a global type by name, and
// types whose definitions differ (constraints, named numbers) must not share one.
struct attribute_type_case {
    const char* name;
    const char* components;           // the components of Rec
    std::vector<std::string> present; // texts that must occur once
    std::vector<std::string> good;    // documents the schema accepts
    std::vector<std::string> bad;     // documents it refuses
};

TEST(ExsdMode, AttributesOfDifferentUnnamedTypesHaveTypesOfTheirOwn) {
    // Names: the element c registers INTEGER first; a second user of a name made by the
    // writer gets the number of users before it plus one (the type has no module), so the
    // attributes' types follow as INTEGER_2 and INTEGER_3.
    const attribute_type_case cases[] = {
        {"a single value beside a plain attribute and element",
         "  a [ATTRIBUTE] INTEGER (5),\n  b [ATTRIBUTE] INTEGER,\n  c INTEGER\n",
         {"\t<xsd:attribute name=\"a\" type=\"INTEGER_2\" use=\"required\"/>\n"
          "\t<xsd:attribute name=\"b\" type=\"INTEGER_3\" use=\"required\"/>\n",
          // INTEGER (5) is the range 5..5 of its parent, a plain INTEGER (the instruction
          // sits above the constraint, so the parent is no attribute's type).
          "    <xsd:simpleType name=\"INTEGER_2\">\n"
          "\t<xsd:restriction base=\"INTEGER\">\n"
          "\t    <xsd:minInclusive value=\"5\"/>\n"
          "\t    <xsd:maxInclusive value=\"5\"/>\n"
          "\t</xsd:restriction>\n"
          "    </xsd:simpleType>\n",
          "    <xsd:simpleType name=\"INTEGER_3\">\n"
          "\t<xsd:restriction base=\"xsd:integer\"/>\n"
          "    </xsd:simpleType>\n"},
         {"<Rec a=\"5\" b=\"-7\"><c>1</c></Rec>"},
         {"<Rec a=\"6\" b=\"7\"><c>1</c></Rec>"}},
        {"two ranges", "  a [ATTRIBUTE] INTEGER (1..5),\n  b [ATTRIBUTE] INTEGER (10..20),\n  c INTEGER\n",
         {"\t<xsd:attribute name=\"a\" type=\"INTEGER_2\" use=\"required\"/>\n"
          "\t<xsd:attribute name=\"b\" type=\"INTEGER_3\" use=\"required\"/>\n",
          "\t    <xsd:minInclusive value=\"1\"/>\n\t    <xsd:maxInclusive value=\"5\"/>\n",
          "\t    <xsd:minInclusive value=\"10\"/>\n\t    <xsd:maxInclusive value=\"20\"/>\n"},
         {"<Rec a=\"1\" b=\"20\"><c>1</c></Rec>"},
         {"<Rec a=\"10\" b=\"20\"><c>1</c></Rec>", "<Rec a=\"1\" b=\"5\"><c>1</c></Rec>"}},
        {"two sizes", "  a [ATTRIBUTE] OCTET STRING (SIZE (1)),\n  b [ATTRIBUTE] OCTET STRING (SIZE (2)),\n  c INTEGER\n",
         // Two hexadecimal digits an octet.
         {"\t<xsd:attribute name=\"a\" type=\"OCTET_STRING\" use=\"required\"/>\n"
          "\t<xsd:attribute name=\"b\" type=\"OCTET_STRING_2\" use=\"required\"/>\n",
          "<xsd:pattern value=\"( *([0-9]|[A-F]|[a-f]) *){2,2}\"/>\n",
          "<xsd:pattern value=\"( *([0-9]|[A-F]|[a-f]) *){4,4}\"/>\n"},
         {"<Rec a=\"0A\" b=\"0AFF\"><c>1</c></Rec>"},
         {"<Rec a=\"0AFF\" b=\"0AFF\"><c>1</c></Rec>", "<Rec a=\"0A\" b=\"0A\"><c>1</c></Rec>"}},
        // Named numbers written as text: a union of the numbers and the names.
        {"other named numbers", "  a [ATTRIBUTE] INTEGER { one(1) },\n  b [ATTRIBUTE] INTEGER { two(2) },\n  c INTEGER\n",
         {"\t<xsd:attribute name=\"a\" type=\"INTEGER_2\" use=\"required\"/>\n"
          "\t<xsd:attribute name=\"b\" type=\"INTEGER_3\" use=\"required\"/>\n",
          "\t\t    <xsd:enumeration value=\"one\"/>\n", "\t\t    <xsd:enumeration value=\"two\"/>\n"},
         {"<Rec a=\"one\" b=\"two\"><c>1</c></Rec>", "<Rec a=\"3\" b=\"4\"><c>1</c></Rec>"},
         {"<Rec a=\"two\" b=\"two\"><c>1</c></Rec>", "<Rec a=\"one\" b=\"one\"><c>1</c></Rec>"}},
    };
    for (const attribute_type_case& row : cases) {
        SCOPED_TRACE(row.name);
        schema_compilation c(exer_module(std::string("Rec ::= SEQUENCE {\n") + row.components + "}\n"), "-zexsd");
        ASSERT_EQ(c.compilation.status, 0) << c.compilation.messages;
        std::string text = c.file("input.exsd");
        for (const std::string& part : row.present) EXPECT_EQ(occurrences(text, part), 1) << part << "\n" << text;
        // The element c keeps the one plain INTEGER type.
        EXPECT_EQ(occurrences(text, "\t    <xsd:element name=\"c\" type=\"INTEGER\"/>\n"), 1) << text;
        if (!tool_present("xmllint")) continue;
        for (const std::string& document : row.good) {
            temp_directory::write_file("doc.xml", document);
            EXPECT_EQ(run_command("xmllint --noout --schema input.exsd doc.xml 2>xmllint.err"), 0)
                << document << "\n" << temp_directory::read_file("xmllint.err");
        }
        for (const std::string& document : row.bad) {
            temp_directory::write_file("doc.xml", document);
            EXPECT_NE(run_command("xmllint --noout --schema input.exsd doc.xml 2>xmllint.err"), 0) << document;
        }
    }
}

} // namespace
