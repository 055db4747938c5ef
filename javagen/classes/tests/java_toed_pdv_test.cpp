// EMBEDDED PDV and CHARACTER STRING values in the printers of time-optimized classes:
// the generated text names the run-time classes and fields of the fixed structure
// whatever the names the type's own definition takes, is never split into helpers, and
// with a real JVM prints every identification alternative in value notation that
// asncheck takes back without a message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class ToedFixedStructures : public JalvernTest {
protected:
    std::string class_text(const std::string& module, const std::vector<std::string>& options, const char* class_name) {
        temp_directory::write_file("m.asn", "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n" + module + "\nEND\n");
        std::filesystem::remove_all("proj");
        std::vector<std::string> words = options;
        for (const char* word : {"-output", "proj", "-path", ".", "m.asn"})
            words.push_back(word);
        last_ = run_jalvern(words);
        return temp_directory::read_file(std::string("proj/m/") + class_name + ".java");
    }
    jalvern_result last_;
};

TEST_F(ToedFixedStructures, PrintersNameTheRunTimeFields) {
    struct row {
        const char* label;
        const char* module;
        std::vector<std::string> options;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const std::string syntaxes = "((EmbeddedPDV.Identification.Syntaxes)this.p.identification.getChosenValue())";
    const std::vector<row> rows = {
        // The type assignment P would otherwise lend its name to the identification's classes.
        {"EMBEDDED PDV with a type of its own", "P ::= EMBEDDED PDV\nS ::= SEQUENCE { p EMBEDDED PDV }", {"-toed"},
         {"\t    writer.print(\"p \");\n\t    writer.print('{');\n\t    printer.indent();\n\t    try {\n"
          "\t\tprinter.newLine(writer);\n\t\twriter.print(\"identification \");\n"
          "\t\tswitch (this.p.identification.getChosenFlag()) {\n\t\tcase EmbeddedPDV.Identification.syntaxes_chosen:\n",
          "writer.print(\"abstract \");\n\t\t\t    printer.print(" + syntaxes + "._abstract, writer);\n",
          "printer.print(" + syntaxes + ".transfer, writer);\n",
          "writer.print(((INTEGER)this.p.identification.getChosenValue()).longValue());\n",
          "((EmbeddedPDV.Identification.Context_negotiation)this.p.identification.getChosenValue())"
          ".presentation_context_id.longValue());\n",
          "case EmbeddedPDV.Identification.fixed_chosen:\n\t\t    try {\n\t\t\twriter.print(\"fixed : \");\n"
          "\t\t\tprinter.print(((Null)this.p.identification.getChosenValue()), writer);\n",
          "\t\tdefault:\n\t\t    writer.print(\"-- unknown selection --\");\n\t\t}\n",
          "\t    if (this.p.data_value_descriptor != null) {\n\t\ttry {\n\t\t    writer.print(',');\n",
          "\t\twriter.print(',');\n\t\tprinter.newLine(writer);\n\t\twriter.print(\"data-value \");\n"
          "\t\tprinter.print(this.p.data_value, writer);\n"},
         {"proj.m.P", ".abstract,", "printer.print(this.p, writer);"}},
        {"CHARACTER STRING", "S ::= SEQUENCE { p CHARACTER STRING }", {"-toed"},
         {"switch (this.p.identification.getChosenFlag())", "writer.print(\"string-value \");\n"
          "\t\tprinter.print(this.p.string_value, writer);\n", "printer.print(" + syntaxes + "._abstract, writer);"},
         {"data_value,", "printer.print(this.p, writer);"}},
        // A value in one piece: the limit splits the SEQUENCE around it, never inside it.
        {"under -limitmethodsize 100",
         "S ::= SEQUENCE { a INTEGER, b INTEGER, c INTEGER, d INTEGER, e INTEGER, p EMBEDDED PDV, q EMBEDDED PDV }",
         {"-toed", "-limitmethodsize", "100"},
         {"case EmbeddedPDV.Identification.transfer_syntax_chosen:", "this.q.data_value", "printValue1("},
         {}},
    };
    for (const row& r : rows) {
        std::string text = class_text(r.module, r.options, "S");
        ASSERT_FALSE(text.empty()) << r.label << "\n" << last_.messages;
        for (const std::string& t : r.present)
            EXPECT_NE(text.find(t), std::string::npos) << r.label << ": " << t << "\n" << text;
        for (const std::string& t : r.absent)
            EXPECT_EQ(text.find(t), std::string::npos) << r.label << ": " << t << "\n" << text;
        // No split-off helper starts between a switch on an identification and its end.
        for (size_t at = text.find("identification.getChosenFlag()"); at != std::string::npos;
             at = text.find("identification.getChosenFlag()", at + 1)) {
            size_t end = text.find("-- unknown selection --", at);
            ASSERT_NE(end, std::string::npos) << r.label;
            EXPECT_EQ(text.substr(at, end - at).find("private void printValue"), std::string::npos) << r.label << "\n" << text;
        }
    }
}

// With a real JVM: the printed values of testdata/java/toed-pdv.asn (every identification
// alternative, a missing OPTIONAL EMBEDDED PDV, an EXTERNAL beside them), put into the
// module as value assignments, pass asncheck without a message.
TEST_F(ToedFixedStructures, PrintedValuesPassAsncheck) {
    if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
        GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    jalvern_result result = run_jalvern({"-toed", "-output", "demo.pdv", "-path", ".", java_fixture("toed-pdv.asn")});
    ASSERT_TRUE(std::filesystem::exists("demo/pdv/toedpdv/Wrapped.java")) << result.messages;
    {
        std::ofstream sources("sources.txt");
        for (const std::string& file : files_below("demo"))
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
        sources << JAVA_TESTS_DIR << "/ToedPdvPrintTest.java\n";
    }
    std::string command = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                          " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << temp_directory::read_file("javac.log");
    command = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes ToedPdvPrintTest printed.txt > java.log 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << temp_directory::read_file("java.log");
    std::string values = temp_directory::read_file("printed.txt");
    for (const char* text : {"identification syntaxes : {\n            abstract { 1 2 3 },\n            transfer { 2 1 1 }\n"
                             "        },\n        data-value '0AFF'H\n    },",
                             "    other {\n        identification fixed : NULL,\n        data-value ''H\n    },",
                             "    cs {\n        identification presentation-context-id : 5,\n        string-value '41'H\n",
                             "identification transfer-syntax : { 2 1 2 },"})
        EXPECT_NE(values.find(text), std::string::npos) << text << "\n" << values;
    std::string module = temp_directory::read_file(java_fixture("toed-pdv.asn"));
    size_t end = module.rfind("END");
    ASSERT_NE(end, std::string::npos);
    module.insert(end, values);
    temp_directory::write_file("with-values.asn", module);
    command = std::string(ASNCHECK_PATH) + " with-values.asn > asncheck.log 2>&1";
    int status = std::system(command.c_str());
    std::string messages = temp_directory::read_file("asncheck.log");
    EXPECT_EQ(status, 0) << messages << "\n" << module;
    EXPECT_NE(messages.find("0 error messages, 0 warning messages"), std::string::npos) << messages << "\n" << module;
}

} // namespace
