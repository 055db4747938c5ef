// The Java tree of a run: which files are written where, the compile script, the file
// header and its imports, the project class and its coder accessors, and the class
// skeleton of the simple types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "javagen/classes/java_writer.h"
#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class JavaTree : public JalvernTest {
protected:
    std::string read(const std::string& name) { return temp_directory::read_file(name); }
};

TEST_F(JavaTree, TwoModulesGiveTheTreeAndTheCompileScript) {
    temp_directory::write_file("out/.keep", "");
    jalvern_result result =
        run_jalvern({"-root", "-output", "proj.demo.app", "-path", "out", java_fixture("two-modules.asn")});
    EXPECT_EQ(result.status, 0) << "every writer these modules reach exists:\n" << result.messages;
    std::vector<std::string> expected = {
        ".keep",
        "proj/demo/app/App.java",
        "proj/demo/app/app.bat",
        "proj/demo/app/app/App.java",
        "proj/demo/app/app/Switch.java",
        "proj/demo/app/first_module/Counter.java",
        "proj/demo/app/first_module/First_Module.java",
    };
    EXPECT_EQ(files_below("out"), expected) << result.messages;
    EXPECT_EQ(read("out/proj/demo/app/app.bat"), "%1 %2 %3 %4 %5 %6 %7 %8 %9 *.java\n"
                                                 "%1 %2 %3 %4 %5 %6 %7 %8 %9 first_module\\*.java\n"
                                                 "if exist app\\*.class del app\\*.class\n"
                                                 "%1 %2 %3 %4 %5 %6 %7 %8 %9 app\\*.java\n");
}

TEST_F(JavaTree, MakeinpathPutsTheScriptIntoThePathWithPrefixes) {
    temp_directory::write_file("out/.keep", "");
    run_jalvern({"-root", "-makeinpath", "-output", "p.q", "-path", "out", java_fixture("two-modules.asn")});
    EXPECT_EQ(read("out/q.bat"), "%1 %2 %3 %4 %5 %6 %7 %8 %9 out\\p\\q\\*.java\n"
                                 "%1 %2 %3 %4 %5 %6 %7 %8 %9 out\\p\\q\\first_module\\*.java\n"
                                 "%1 %2 %3 %4 %5 %6 %7 %8 %9 out\\p\\q\\app\\*.java\n");
    EXPECT_FALSE(std::filesystem::exists("out/p/q/q.bat"));
}

TEST_F(JavaTree, NoTypesWriteNoFileAtAll) {
    jalvern_result result = run_jalvern({"-informatorymessages", "-output", "proj", java_fixture("no-types.asn")});
    EXPECT_TRUE(result.has("C0244I")) << result.messages;
    EXPECT_FALSE(std::filesystem::exists("proj/Proj.java"));
    EXPECT_FALSE(std::filesystem::exists("proj/proj.bat"));
}

TEST_F(JavaTree, TheHeaderOfAGeneratedFile) {
    temp_directory::write_file("h.asn", "--<COMMENT \"made for */ tests \\u002a/\">--\n"
                                        "Mod DEFINITIONS ::= BEGIN T ::= INTEGER END\n");
    run_jalvern({"-output", "proj", "h.asn"});
    std::string text = read("proj/mod/T.java");
    std::string notice = copyright_line();
    std::string frame = "/**" + std::string(notice.size(), '*') + "*/\n";
    std::string expected = frame + "/* " + notice + "*/\n" + frame + "\n";
    EXPECT_EQ(text.compare(0, expected.size(), expected), 0) << text.substr(0, 400);
    EXPECT_NE(text.find("/* made for * / tests \\\\u002a/*/\n"), std::string::npos) << text.substr(0, 900);
    EXPECT_NE(text.find("/* Abstract syntax: h */\n/* ASN.1 Java project: proj.Proj */\n/* Created: "),
              std::string::npos);
    EXPECT_NE(text.find("/* DOD.1 Uzodurez izi Dazu version: 6.3 */\n"), std::string::npos);
    EXPECT_NE(text.find("\npackage proj.mod;\n\nimport com.vyr.asn1.*;\nimport com.vyr.metadata.*;\n"), std::string::npos);
    // The comment written from the COMMENT directive ends where the header's box ends.
    size_t box = text.find("/* made for");
    EXPECT_EQ(text.find("*/", box), text.find("*/\n", box));

    run_jalvern({"-noztimestamp", "-output", "proj", "h.asn"});
    EXPECT_EQ(read("proj/mod/T.java").find("/* Created: "), std::string::npos);

    // An input named with "*/" in its path does not end the options comment early.
    temp_directory::write_file("odd*/m.asn", "Mod DEFINITIONS ::= BEGIN T ::= INTEGER END\n");
    run_jalvern({"-output", "proj", "odd*/m.asn"});
    text = read("proj/mod/T.java");
    size_t comment = text.find("/* ASN.1 compiler options");
    ASSERT_NE(comment, std::string::npos) << text;
    EXPECT_NE(text.find("odd* /m.asn", comment), std::string::npos) << text.substr(comment, 300);
    EXPECT_EQ(text.find("*/", comment), text.find("\n */\n", comment) + 2);
}

// The import lines of the header under -toed, by the rules given.
std::string imports_of(const std::string& text) {
    size_t begin = text.find("\nimport ");
    size_t end = text.find("\n\n", begin + 1);
    return text.substr(begin + 1, end - begin);
}

TEST_F(JavaTree, TimeOptimizedImportsByRule) {
    struct row {
        std::vector<std::string> options;
        std::string imports;
    } rows[] = {
        {{"-per", "-oer"},
         "import com.vyr.asn1.*;\nimport com.vyr.metadata.*;\nimport java.io.IOException;\n"
         "import com.vyr.coders.EncoderException;\nimport com.vyr.coders.DecoderException;\n"
         "import com.vyr.util.ExceptionDescriptor;\nimport com.vyr.asn1printer.DataPrinter;\n"
         "import com.vyr.asn1printer.DataPrinterException;\nimport com.vyr.coders.OutputBitStream;\n"
         "import com.vyr.coders.oer.OEREncodable;\nimport com.vyr.coders.InputBitStream;\n"
         "import com.vyr.coders.oer.OERDecodable;\nimport com.vyr.coders.oer.OerCoder;\n"
         "import com.vyr.coders.per.PEREncodable;\nimport com.vyr.coders.per.PERDecodable;\n"
         "import com.vyr.coders.per.PerCoder;\n"},
        {{"-xer", "-encodeonly"},
         "import com.vyr.asn1.*;\nimport com.vyr.metadata.*;\nimport java.io.IOException;\n"
         "import com.vyr.coders.EncoderException;\nimport com.vyr.util.ExceptionDescriptor;\n"
         "import com.vyr.asn1printer.DataPrinter;\nimport com.vyr.asn1printer.DataPrinterException;\n"
         "import com.vyr.coders.xer.XEREncodable;\nimport com.vyr.coders.xer.XerWriter;\n"
         "import com.vyr.coders.xer.XerCoder;\n"},
    };
    for (const row& r : rows) {
        std::vector<std::string> words = {"-toed", "-output", "proj"};
        words.insert(words.end(), r.options.begin(), r.options.end());
        words.push_back(java_fixture("simple-types.asn"));
        run_jalvern(words);
        EXPECT_EQ(imports_of(read("proj/simple_types/Flag.java")), r.imports) << r.options[0];
    }
}

// The coder accessors of the project class, by the rules given.
std::string accessors_of(const std::string& project) {
    std::string found;
    for (size_t at = project.find("public static "); at != std::string::npos;
         at = project.find("public static ", at + 1)) {
        size_t end = project.find('(', at);
        found += project.substr(at + 14, end - at - 14) + ";";
    }
    return found;
}

TEST_F(JavaTree, ProjectClassCoderAccessors) {
    struct row {
        std::vector<std::string> options;
        const char* base;
        const char* accessors;
    } rows[] = {
        {{}, "ASN1Project", ""},
        {{"-ber"}, "ASN1Project", "Coder getDefaultCoder;BERCoder getBERCoder;"},
        {{"-der"}, "ASN1Project", "Coder getDefaultCoder;BERCoder getBERCoder;DERCoder getDERCoder;"},
        {{"-der", "-toed"}, "ASN1Project", "Coder getDefaultCoder;DERCoder getDERCoder;"},
        {{"-uper"}, "ASN1Project",
         "Coder getDefaultCoder;PERAlignedCoder getPERAlignedCoder;PERUnalignedCoder getPERUnalignedCoder;"},
        {{"-cxer", "-exer"}, "XASN1Project",
         "Coder getDefaultCoder;XERCoder getXERCoder;CXERCoder getCXERCoder;EXERCoder getEXERCoder;"},
        {{"-coer"}, "ASN1Project", "Coder getDefaultCoder;OERCoder getOERCoder;COERCoder getCOERCoder;"},
    };
    for (const row& r : rows) {
        std::vector<std::string> words = {"-output", "proj"};
        words.insert(words.end(), r.options.begin(), r.options.end());
        words.push_back(java_fixture("simple-types.asn"));
        run_jalvern(words);
        std::string project = read("proj/Proj.java");
        SCOPED_TRACE(project.substr(project.find("public class")));
        EXPECT_NE(project.find(std::string("public class Proj extends ") + r.base + " {\n"), std::string::npos);
        EXPECT_EQ(accessors_of(project), r.accessors);
    }
    run_jalvern({"-uper", "-output", "proj", java_fixture("simple-types.asn")});
    EXPECT_NE(read("proj/Proj.java").find("public static Coder getDefaultCoder()\n    {\n\treturn createPERUnalignedCoder(c_project);"),
              std::string::npos);
}

TEST_F(JavaTree, TheClassOfASimpleType) {
    run_jalvern({"-output", "proj", java_fixture("simple-types.asn")});
    std::string text = read("proj/simple_types/Flag.java");
    const char* expected = "\n/**\n * Define the ASN1 Type Flag from ASN1 Module Simple-Types.\n * @see BOOLEAN\n */\n\n"
                           "public class Flag extends BOOLEAN {\n    \n"
                           "    /**\n     * The default constructor.\n     */\n    public Flag()\n    {\n    }\n    \n"
                           "    /**\n     * Construct from a boolean type.\n     * @param value the boolean to set this object to.\n"
                           "     */\n    public Flag(boolean value)\n    {\n\tsuper(value);\n    }\n    \n"
                           "    /**\n     * Initialize the type descriptor.\n     */\n"
                           "    private static final TypeInfo c_typeinfo = new TypeInfo (\n"
                           "\tnew Tags (\n\t    new short[] {\n\t\t0x0001\n\t    }\n\t),\n"
                           "\tnew QName (\n\t    \"proj.simple_types\",\n\t    \"Flag\"\n\t),\n"
                           "\tnew QName (\n\t    \"Simple-Types\",\n\t    \"Flag\"\n\t),\n"
                           "\t274457,\n\tnull\n    );\n    \n"
                           "    /**\n     * Get the type descriptor (TypeInfo) of 'this' Flag object.\n     */\n"
                           "    public TypeInfo getTypeInfo()\n    {\n\treturn c_typeinfo;\n    }\n    \n"
                           "    /**\n     * Get the static type descriptor (TypeInfo) of 'this' Flag object.\n     */\n"
                           "    public static TypeInfo getStaticTypeInfo()\n    {\n\treturn c_typeinfo;\n    }\n    \n"
                           "    /**\n     * The type is a PDU.\n     */\n"
                           "    public boolean isPDU()\n    {\n\treturn true;\n    }\n    \n"
                           "} // End class definition for Flag\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST_F(JavaTree, AToedClassWithoutCoderInterfacesHasNoImplementsClause) {
    // The coder interfaces come from the rules given: without a rule a class needs neither
    // an encoder nor a decoder interface and gets no (empty) implements clause.
    jalvern_result result = run_jalvern({"-toed", "-output", "proj", java_fixture("simple-types.asn")});
    std::string flag = read("proj/simple_types/Flag.java");
    EXPECT_NE(flag.find("public class Flag extends BOOLEAN {"), std::string::npos) << flag << result.messages;
    EXPECT_EQ(flag.find("implements"), std::string::npos);
    run_jalvern({"-toed", "-ber", "-decodeonly", "-output", "proj", java_fixture("simple-types.asn")});
    EXPECT_NE(read("proj/simple_types/Flag.java").find("public class Flag extends BOOLEAN implements BERDecodable {"),
              std::string::npos);
}

TEST_F(JavaTree, AVeryLongClassNameIsWarnedAbout) {
    std::string name = "L" + std::string(249, 'o'); // 250 characters: the file name still fits the disk
    temp_directory::write_file("long.asn", "Mod DEFINITIONS ::= BEGIN " + name + " ::= INTEGER END\n");
    jalvern_result result = run_jalvern({"-warningmessages", "-output", "proj", "long.asn"});
    EXPECT_TRUE(result.has("C1258W")) << result.messages;
    EXPECT_TRUE(std::filesystem::exists("proj/mod/" + name + ".java"));
}

} // namespace
