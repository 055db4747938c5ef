// Which XML-schema phases run and which files they write: a DTD, Stylesheet or XSD
// directive runs its phase without the option; the global and module-level XSD
// directives choose the types of their files; an error counted by one phase stops the
// phases after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/outputs/tests/xml_schema_fixture.h"

namespace {

using names = std::vector<std::string>;

// Every file that the compilation wrote with one of the schema extensions, sorted.
names schema_files(const schema_compilation& c) {
    names all;
    for (const char* extension : {".dtd", ".xsl", ".xsd", ".exsd"})
        for (const std::string& f : c.files_with(extension)) all.push_back(f);
    return all;
}

struct phase_case {
    const char* name;
    const char* asn1;    // the module body
    const char* options; // besides the fixture's own
    names files;         // the schema files written
};

TEST(SchemaPhases, DirectivesRunTheirPhaseWithoutTheOption) {
    const phase_case cases[] = {
        {"type-level DTD", "--<VYR.DTD M.Rec>--\nRec ::= SEQUENCE { a BOOLEAN }\n", "", {"Rec.dtd"}},
        {"type-level Stylesheet", "--<VYR.Stylesheet M.Rec \"rec-view.xsl\">--\nRec ::= SEQUENCE { a BOOLEAN }\n", "",
         {"rec-view.xsl"}},
        {"type-level XSD", "--<VYR.XSD M.Rec>--\nRec ::= SEQUENCE { a BOOLEAN }\n", "", {"Rec.xsd"}},
        // The global directives choose every PDU: a DTD each, one schema for all.
        {"global DTD", "--<VYR.DTD>--\nRec ::= SEQUENCE { a BOOLEAN }\nOther ::= INTEGER\n", "",
         {"Other.dtd", "Rec.dtd"}},
        {"global XSD", "--<VYR.XSD>--\nRec ::= SEQUENCE { a BOOLEAN }\nOther ::= INTEGER\n", "", {"input.xsd"}},
        {"global XSD with a file name", "--<VYR.XSD \"all.xsd\">--\nRec ::= SEQUENCE { a BOOLEAN }\n", "",
         {"all.xsd"}},
        // Without any request no phase runs.
        {"no request", "Rec ::= SEQUENCE { a BOOLEAN }\n", "", {}},
        // A directive of one kind runs only its own phase.
        {"DTD and option -xsl", "--<VYR.DTD M.Rec>--\nRec ::= SEQUENCE { a BOOLEAN }\n", "-xsl",
         {"Rec.dtd", "Rec.xsl"}},
    };
    for (const phase_case& row : cases) {
        SCOPED_TRACE(row.name);
        schema_compilation c(module(row.asn1), row.options);
        ASSERT_EQ(c.compilation.status, 0) << c.compilation.messages;
        EXPECT_EQ(schema_files(c), row.files) << c.compilation.messages;
    }
}

TEST(SchemaPhases, GlobalXsdDirectiveKeepsTheTypesOfOtherFilesOut) {
    schema_compilation c(module("--<VYR.XSD>--\n--<VYR.XSD M.Own \"own.xsd\">--\n"
                                "Rec ::= SEQUENCE { a BOOLEAN }\nOwn ::= SEQUENCE { b INTEGER }\n"),
                         "");
    ASSERT_EQ(c.compilation.status, 0) << c.compilation.messages;
    EXPECT_EQ(schema_files(c), (names{"input.xsd", "own.xsd"}));
    std::string main = c.file("input.xsd");
    EXPECT_EQ(occurrences(main, "<xsd:element name=\"Rec\" type=\"Rec\"/>"), 1) << main;
    EXPECT_EQ(occurrences(main, "name=\"Own\""), 0) << main;
    EXPECT_EQ(occurrences(c.file("own.xsd"), "<xsd:element name=\"Own\" type=\"Own\"/>"), 1);
}

TEST(SchemaPhases, GlobalXsdFileOutsideTheWorkingDirectoryIsRefused) {
    schema_compilation c(module("--<VYR.XSD \"../escape.xsd\">--\nRec ::= SEQUENCE { a BOOLEAN }\n"), "");
    EXPECT_NE(c.compilation.status, 0);
    EXPECT_EQ(c.count_of("C0948E"), 1) << c.compilation.messages;
    EXPECT_TRUE(schema_files(c).empty());
    EXPECT_FALSE(c.exists("../escape.xsd"));
}

// A module-level XSD directive puts every type assignment of its module (PDU or not)
// into the module's file, except the types that have a directive of their own.
TEST(SchemaPhases, ModuleLevelXsdDirectiveWritesTheModulesTypes) {
    const phase_case cases[] = {
        {"named file", "--<VYR.XSD M \"module-types.xsd\">--\n", "", {"module-types.xsd"}},
        {"file named after the module", "--<VYR.XSD M>--\n", "", {"M.xsd"}},
    };
    for (const phase_case& row : cases) {
        SCOPED_TRACE(row.name);
        schema_compilation c(module(std::string(row.asn1) + "Rec ::= SEQUENCE { i Inner }\nInner ::= INTEGER\n"),
                             row.options);
        ASSERT_EQ(c.compilation.status, 0) << c.compilation.messages;
        ASSERT_EQ(schema_files(c), row.files) << c.compilation.messages;
        std::string text = c.file(row.files.front());
        EXPECT_EQ(occurrences(text, "<xsd:element name=\"Rec\" type=\"Rec\"/>\n"), 1) << text;
        EXPECT_EQ(occurrences(text, "<xsd:element name=\"Inner\" type=\"Inner\"/>\n"), 1) << text;
        EXPECT_EQ(occurrences(text, "<xsd:simpleType name=\"Inner\">"), 1) << text;
    }
    {
        // The type with its own directive goes to its own file only.
        schema_compilation c(module("--<VYR.XSD M \"module-types.xsd\">--\n--<VYR.XSD M.Rec \"rec.xsd\">--\n"
                                    "Rec ::= SEQUENCE { i Inner }\nInner ::= INTEGER\n"),
                             "");
        ASSERT_EQ(c.compilation.status, 0) << c.compilation.messages;
        EXPECT_EQ(schema_files(c), (names{"module-types.xsd", "rec.xsd"}));
        EXPECT_EQ(occurrences(c.file("module-types.xsd"), "<xsd:element name=\"Rec\""), 0);
        EXPECT_EQ(occurrences(c.file("rec.xsd"), "<xsd:element name=\"Rec\" type=\"Rec\"/>\n"), 1);
    }
    {
        // The option -zxsd puts every PDU into the main file and no module file is made.
        schema_compilation c(module("--<VYR.XSD M>--\nRec ::= SEQUENCE { i Inner }\nInner ::= INTEGER\n"), "-zxsd");
        ASSERT_EQ(c.compilation.status, 0) << c.compilation.messages;
        EXPECT_EQ(schema_files(c), (names{"input.xsd"}));
    }
}

// The DTD phase counts an error (its directive's file name is refused): the style-sheet
// and schema phases after it do not run.
TEST(SchemaPhases, AnErrorStopsTheLaterPhases) {
    schema_compilation c(module("--<VYR.DTD M.Rec \"../escape.dtd\">--\nRec ::= SEQUENCE { a BOOLEAN }\n"),
                         "-xsl -zxsd -zexsd");
    EXPECT_NE(c.compilation.status, 0);
    EXPECT_EQ(c.count_of("C0948E"), 1) << c.compilation.messages;
    EXPECT_TRUE(schema_files(c).empty());
    EXPECT_FALSE(c.exists("../escape.dtd"));
}

TEST(SchemaPhases, WrittenFilesAreWellFormedAndSchemasLoad) {
    if (!tool_present("xmllint")) GTEST_SKIP() << "xmllint is not installed";
    schema_compilation c(module("--<VYR.XSD M \"module-types.xsd\">--\n--<VYR.Stylesheet M.Rec>--\n"
                                "Rec ::= SEQUENCE { i Inner, o OCTET STRING (CONTAINING Inner) }\n"
                                "Inner ::= INTEGER\n"),
                         "");
    ASSERT_EQ(c.compilation.status, 0) << c.compilation.messages;
    EXPECT_EQ(schema_files(c), (names{"Rec.xsl", "module-types.xsd"}));
    EXPECT_EQ(run_command("xmllint --noout Rec.xsl module-types.xsd"), 0);
    temp_directory::write_file("doc.xml", "<Rec><i>5</i><o><Inner>7</Inner></o></Rec>");
    EXPECT_EQ(run_command("xmllint --noout --schema module-types.xsd doc.xml 2>/dev/null"), 0);
}

} // namespace
