// The XML properties of PDU classes: the style sheet and DTD paths by option and by
// directive (a name from the root, a name with a directory part placed under the project
// package of the output tree, directory parts that are refused), written with slashes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "compiler/check/generated_model.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/tests/jalvern_runner.h"
#include "javagen/metadata/java_xml_properties.h"

namespace {

std::string file_text(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The module: T is a PDU, E only a component type (no PDU).
std::string module_with(const std::string& directive) {
    return directive + "\nM DEFINITIONS AUTOMATIC TAGS ::= BEGIN\nT ::= SEQUENCE { e E }\nE ::= BOOLEAN\nEND\n";
}

class XmlProperties : public JalvernTest {};

TEST_F(XmlProperties, StyleSheetAndDtdPaths) {
    std::filesystem::create_directory("R");
    struct Case {
        std::string directive;
        std::vector<std::string> options;
        const char* tree;      // the package directory of the module under the output root
        const char* expected;  // in T's class
        const char* directory; // made by the run, or none
    };
    const Case cases[] = {
        // -xsl alone: the package directory D of the module, D/T.xsl; no DTD
        {"", {"-xer", "-xsl", "-output", "proj", "-path", "."}, "./proj/m",
         "new XMLProperties (\n\tnew com.vyr.util.XMLStylesheet(\n\t    \"./proj/m/T.xsl\"\n\t),\n\tnull\n    );",
         nullptr},
        // -dtd: the root element T and D/T.dtd as a SYSTEM identifier
        {"", {"-cxer", "-dtd", "-output", "proj", "-path", "."}, "./proj/m",
         "new XMLProperties (\n\tnull,\n\tnew com.vyr.util.XMLDoctype(\n\t    \"T\",\n\t    \"./proj/m/T.dtd\",\n"
         "\t    com.vyr.util.XMLDoctype.cSYSTEM\n\t)\n    );",
         nullptr},
        // a directory part goes under the project package p.q of the output root R, made
        {"--<VYR.Stylesheet M.T \"x\\a.xsl\">--", {"-xer", "-xsl", "-output", "p.q", "-path", "R"}, "R/p/q/m",
         "\"R/p/q/x/a.xsl\"", "R/p/q/x"},
        // a plain name: in the module's package directory
        {"--<VYR.Stylesheet M.T \"a.xsl\">--", {"-xer", "-xsl", "-output", "proj", "-path", "."}, "./proj/m",
         "\"./proj/m/a.xsl\"", nullptr},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all("proj");
        std::filesystem::remove_all("R/p");
        temp_directory::write_file("m.asn", module_with(c.directive));
        std::vector<std::string> words = c.options;
        words.push_back("m.asn");
        jalvern_result result = run_jalvern(words);
        ASSERT_EQ(result.status, 0) << c.directive << "\n" << result.messages;
        std::string text = file_text(std::string(c.tree) + "/T.java");
        EXPECT_NE(text.find(c.expected), std::string::npos) << c.directive << "\n" << text;
        EXPECT_NE(text.find("public Object getXMLProperties()\n    {\n\treturn c_xmlProperties;\n    }"),
                  std::string::npos)
            << text;
        if (c.directory != nullptr) {
            EXPECT_TRUE(std::filesystem::is_directory(c.directory)) << c.directive;
        }
        // E is no PDU: no properties
        EXPECT_EQ(file_text(std::string(c.tree) + "/E.java").find("c_xmlProperties"), std::string::npos)
            << c.directive;
    }
}

TEST_F(XmlProperties, ANonPduForcedGetsTwoNulls) {
    temp_directory::write_file("m.asn", module_with(""));
    std::string forced, unforced;
    jalvern_result result =
        run_jalvern_with_model({"-xer", "-xsl", "-dtd", "-output", "proj", "-path", ".", "m.asn"},
                               [&](codegen_model* model) {
                                   gen_type* type = model_type_named(model, "E");
                                   java_level = 1;
                                   forced = written_text([&](FILE* file) { java_write_xml_properties(file, type, true); });
                                   unforced =
                                       written_text([&](FILE* file) { java_write_xml_properties(file, type, false); });
                               });
    EXPECT_NE(forced.find("private static XMLProperties c_xmlProperties = new XMLProperties (\n\tnull,\n\tnull\n    );"),
              std::string::npos)
        << forced << result.messages;
    EXPECT_EQ(unforced, "");
}

// Names that the directive reader refuses before (C0948E) reach xml_rel_path only from
// elsewhere: a name from the root stays as it is; ".." levels and '/' are refused, no
// directory made.
TEST_F(XmlProperties, RelativePathsOfNames) {
    temp_directory::write_file("m.asn", module_with(""));
    std::string rooted, up, inner_up, slash, plain;
    run_jalvern_with_model({"-xer", "-output", "p.q", "-path", ".", "m.asn"}, [&](codegen_model* model) {
        gen_type* type = model_type_named(model, "T");
        rooted = xml_rel_path("\\styles\\a.xsl", type);
        up = xml_rel_path("..\\a.xsl", type);
        inner_up = xml_rel_path("x\\..\\..\\a.xsl", type);
        slash = xml_rel_path("up/x\\a.xsl", type);
        plain = xml_rel_path("y\\z.w\\a.xsl", type);
    });
    EXPECT_EQ(slash_path(rooted), "/styles/a.xsl");
    EXPECT_EQ(up, "");
    EXPECT_EQ(inner_up, "");
    EXPECT_EQ(slash, "");
    EXPECT_FALSE(std::filesystem::exists("p/q/x"));
    EXPECT_FALSE(std::filesystem::exists("p/q/up"));
    // the dots of a directory part are levels, as in a package name
    EXPECT_EQ(slash_path(plain), "./p/q/y/z/w/a.xsl");
    EXPECT_TRUE(std::filesystem::is_directory("p/q/y/z/w"));
}

TEST(XmlPaths, SlashPath) {
    EXPECT_EQ(slash_path("\\styles\\a.xsl"), "/styles/a.xsl");
    EXPECT_EQ(slash_path("R/p\\q\\x\\a.xsl"), "R/p/q/x/a.xsl");
}

} // namespace
