// The JIA classes under -jiaapi: the project class with the PDU types and the modules, the
// module classes with tagging mode, EXTENSIBILITY IMPLIED, defined types, value references
// and the object identifier's contents octets; lists of more than 1000 entries built by
// helper methods of 1000 entries each.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "javagen/driver/tests/jalvern_runner.h"

namespace {

std::string file_text(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class JiaClasses : public JalvernTest {
protected:
    std::string run(const std::string& module, const char* module_file) {
        temp_directory::write_file("m.asn", module);
        jalvern_result result = run_jalvern({"-jiaapi", "-valuerefs", "-output", "proj", "-path", ".", "m.asn"});
        EXPECT_EQ(result.status, 0) << result.messages;
        return file_text(std::string("proj/") + module_file);
    }
};

TEST_F(JiaClasses, ModuleClassWithAndWithoutObjectIdentifier) {
    struct Case {
        const char* module;
        const char* file;
        const char* expected;
    };
    const Case cases[] = {
        // no object identifier: the constructor ends after the value references
        {"M DEFINITIONS AUTOMATIC TAGS ::= BEGIN T ::= INTEGER v T ::= 5 END\n", "m/JIAM.java",
         "public class JIAM {\n\n    public static JIA_Module jia_module = new JIA_Module(\n\t\"M\",\n"
         "\tJIA_Module.MODE_TAGGING_AUTOMATIC,\n\tfalse,\n\tnew JIA_DefinedTypes(\n\t    new JIA_DefinedType[] {\n"
         "\t\tnew JIA_DefinedType(\"T\", \"proj.m.T\")\n\t    }\n\t),\n\tnew JIA_ValueReferences(\n"
         "\t    new JIA_ValueReference[] {\n\t\tnew JIA_ValueReference(\"v\", M.v)\n\t    }\n\t)\n    );\n}\n"},
        // { 1 2 840 }: contents octets 2A 86 48 (X.690 8.19); IMPLICIT and EXTENSIBILITY IMPLIED
        {"N { 1 2 840 } DEFINITIONS IMPLICIT TAGS EXTENSIBILITY IMPLIED ::= BEGIN U ::= BOOLEAN END\n",
         "n/JIAN.java",
         "\tJIA_Module.MODE_TAGGING_IMPLICIT,\n\ttrue,\n\tnew JIA_DefinedTypes(\n\t    new JIA_DefinedType[] {\n"
         "\t\tnew JIA_DefinedType(\"U\", \"proj.n.U\")\n\t    }\n\t),\n\tnew JIA_ValueReferences(\n"
         "\t    new JIA_ValueReference[] {\n\t    }\n\t),\n\tnew ObjectIdentifier(\n\t    new byte[] "
         "{ (byte)0x2A, (byte)0x86, (byte)0x48\n\t    }\n\t)\n    );\n}\n"},
        // { 2 18446744073709551615 }: the first subidentifier 80 + 2^64 - 1 = 2 * 128^9 + 79
        // passes 64 bits: 82, eight 80, 4F
        {"W { 2 18446744073709551615 } DEFINITIONS ::= BEGIN U ::= BOOLEAN END\n", "w/JIAW.java",
         "\tnew ObjectIdentifier(\n\t    new byte[] { (byte)0x82, (byte)0x80, (byte)0x80, (byte)0x80, (byte)0x80, "
         "(byte)0x80, (byte)0x80, (byte)0x80, (byte)0x80, (byte)0x4F\n\t    }\n\t)\n    );\n}\n"},
        // { 1 2 18446744073709551615 300 }: 2A; 2^64 - 1 = 1 * 128^9 + nine groups of 7F:
        // 81, eight FF, 7F; 300 = 2 * 128 + 44: 82 2C, the thirteenth octet on a line of its own
        {"L { 1 2 18446744073709551615 300 } DEFINITIONS ::= BEGIN U ::= BOOLEAN END\n", "l/JIAL.java",
         "\tnew ObjectIdentifier(\n\t    new byte[] { (byte)0x2A, (byte)0x81, (byte)0xFF, (byte)0xFF, (byte)0xFF, "
         "(byte)0xFF, (byte)0xFF, (byte)0xFF, (byte)0xFF, (byte)0xFF, (byte)0x7F, (byte)0x82, \n\t\t(byte)0x2C\n"
         "\t    }\n\t)\n    );\n}\n"},
        // { 0 0 }: one subidentifier 0
        {"Z { 0 0 } DEFINITIONS ::= BEGIN U ::= BOOLEAN END\n", "z/JIAZ.java",
         "\tnew ObjectIdentifier(\n\t    new byte[] { (byte)0x00\n\t    }\n\t)\n    );\n}\n"},
        // EXPLICIT is the default tagging
        {"E DEFINITIONS ::= BEGIN X ::= NULL END\n", "e/JIAE.java", "\tJIA_Module.MODE_TAGGING_EXPLICIT,\n\tfalse,\n"},
    };
    for (const Case& c : cases) {
        std::string text = run(c.module, c.file);
        EXPECT_NE(text.find(c.expected), std::string::npos) << c.module << "\n" << text;
        EXPECT_NE(text.find("import com.vyr.jiaapi.*;\n\n"), std::string::npos) << text;
    }
}

TEST_F(JiaClasses, ProjectClassListsPdusAndModules) {
    std::string text = run("M DEFINITIONS AUTOMATIC TAGS ::= BEGIN T ::= SEQUENCE { e E } E ::= BOOLEAN END\n",
                           "JIAProj.java");
    // T is the only PDU (E is a component type)
    EXPECT_NE(text.find("package proj;"), std::string::npos) << text;
    EXPECT_NE(text.find("public class JIAProj {\n\n    public static JIA_Project jia_project = new JIA_Project(\n"
                        "\tnew JIA_DefinedTypes(\n\t    new JIA_DefinedType[] {\n"
                        "\t\tnew JIA_DefinedType(\"T\", \"proj.m.T\")\n\t    }\n\t),\n\tnew JIA_Modules(\n"
                        "\t    new JIA_Module[] {\n\t\tproj.m.JIAM.jia_module\n\t    }\n\t)\n    );\n}\n"),
              std::string::npos)
        << text;
}

TEST_F(JiaClasses, LongListsAreBuiltInChunks) {
    std::string module = "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n";
    for (int i = 1; i <= 1001; ++i)
        module += "T" + std::to_string(i) + " ::= INTEGER\n";
    module += "END\n";
    std::string text = run(module, "m/JIAM.java");
    EXPECT_NE(text.find("\tfalse,\n\tdefined_types(),\n\tnew JIA_ValueReferences("), std::string::npos) << text;
    EXPECT_NE(text.find("    static JIA_DefinedTypes defined_types() {\n\tJIA_DefinedTypes t = new JIA_DefinedTypes();\n"
                        "\tt.addAll(defined_types1());\n\tt.addAll(defined_types2());\n\treturn t;\n    }\n"),
              std::string::npos)
        << text;
    // the first chunk holds T1 to T1000, the second T1001 alone; each return is balanced
    size_t first = text.find("    static JIA_DefinedTypes defined_types1() {\n\treturn\n\t    new JIA_DefinedTypes(\n");
    size_t second = text.find("    static JIA_DefinedTypes defined_types2() {\n\treturn\n\t    new JIA_DefinedTypes(\n"
                              "\t\tnew JIA_DefinedType[] {\n\t\t    new JIA_DefinedType(\"T1001\", \"proj.m.T1001\")\n"
                              "\t\t}\n\t    );\n    }");
    ASSERT_NE(first, std::string::npos) << text.substr(0, 3000);
    ASSERT_NE(second, std::string::npos) << text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
    std::string chunk = text.substr(first, second - first);
    EXPECT_NE(chunk.find("new JIA_DefinedType(\"T1\", \"proj.m.T1\"),"), std::string::npos);
    EXPECT_NE(chunk.find("new JIA_DefinedType(\"T1000\", \"proj.m.T1000\")\n"), std::string::npos);
    EXPECT_EQ(chunk.find("\"T1001\""), std::string::npos);
}

} // namespace
