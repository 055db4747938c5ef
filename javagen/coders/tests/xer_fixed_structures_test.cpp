// The XER and JSON coder methods of EMBEDDED PDV, CHARACTER STRING and EXTERNAL values:
// the first two through the run-time's coders of their associated SEQUENCE types,
// EXTERNAL as the SEQUENCE class it is; and, with a real JVM, the documents of two values
// worked out from X.693 and X.697 (tests/java/XerFixedStructuresTest.java and
// JsonFixedStructuresTest.java), checked against the canonical XER documents and the JSON
// texts that the project's C++ codecs write for the same values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class XerFixedStructures : public JalvernTest {
protected:
    static std::string holder() { return temp_directory::read_file("x/xerfixed/Holder.java"); }
};

TEST_F(XerFixedStructures, TheCodersOfEachStructure) {
    jalvern_result result =
        run_jalvern({"-toed", "-xer", "-cxer", "-output", "x", "-path", ".", java_fixture("xer-fixed-structures.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::string text = holder();
    for (const char* piece : {
             // EMBEDDED PDV and CHARACTER STRING: the run-time writes the components and
             // reads them with the value's end tag, which the component's name closes.
             "sink.startTag(\"pdv\");", "com.vyr.coders.xer.XerEmbeddedPDV.encode(coder, temp1.pdv, sink);",
             "com.vyr.coders.xer.XerEmbeddedPDV.encode(coder, temp1.cs, sink);",
             "com.vyr.coders.xer.XerEmbeddedPDV.decode(coder, source, this.pdv, tag0);",
             "com.vyr.coders.xer.XerEmbeddedPDV.decode(coder, source, this.cs, tag0);",
             // EXTERNAL: the SEQUENCE of its class, written and read component by component.
             "sink.startTag(\"direct-reference\");", "sink.startTag(\"octet-aligned\");",
             "if (tag1.equals(\"direct-reference\")) {", "if (tag1.equals(\"indirect-reference\")) {",
             "if (!(tag1.equals(\"encoding\")) || coder.isEndTag())"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
    EXPECT_EQ(text.find("PENDING"), std::string::npos);
    // A list of CHARACTER STRING values hands the decoder the element's own tag.
    std::string texts = temp_directory::read_file("x/xerfixed/Texts.java");
    EXPECT_NE(texts.find("com.vyr.coders.xer.XerEmbeddedPDV.decode(coder, source, "), std::string::npos) << texts;
}

TEST_F(XerFixedStructures, TheJsonCodersOfEachStructure) {
    jalvern_result result =
        run_jalvern({"-toed", "-json", "-output", "x", "-path", ".", java_fixture("xer-fixed-structures.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::string text = holder();
    for (const char* piece : {"com.vyr.coders.json.JsonEmbeddedPDV.encode(coder, item1, sink);",
                              "com.vyr.coders.json.JsonEmbeddedPDV.decode(coder, source, this.pdv);",
                              "com.vyr.coders.json.JsonEmbeddedPDV.decode(coder, source, this.cs);",
                              "sink.encodeKey(\"direct-reference\");", "sink.encodeKey(\"octet-aligned\");",
                              "case __direct_reference:"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
}

class XerFixedStructuresJvm : public JalvernTest {
protected:
    void SetUp() override {
        if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
            GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    }
};

// The line after the first line that begins with `heading` in asncheck's report of --encode.
std::string line_after(const std::string& report, const std::string& heading) {
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(heading, 0) == 0 && std::getline(lines, line)) return line;
    return "";
}

const char* const values[] = {
    "v Holder ::= { pdv { identification syntaxes : { abstract { 1 2 3 }, transfer { 2 1 1 } }, data-value "
    "'0A0B'H }, cs { identification fixed : NULL, string-value 'C1'H }, ext { direct-reference { 2 1 1 }, "
    "indirect-reference 5, encoding octet-aligned : 'FF00'H } }\n",
    "v Holder ::= { pdv { identification context-negotiation : { presentation-context-id 7, transfer-syntax "
    "{ 1 0 8571 } }, data-value ''H }, cs { identification presentation-context-id : 3, string-value '00FF'H }, "
    "ext { data-value-descriptor \"desc\", encoding arbitrary : '101'B } }\n",
};

// The C++ codec's texts of the values (the line after `heading` in asncheck's report) into
// peer.txt, then the Java program over the tree of jalvern with `rule`.
void run_program(const char* rule, const char* asncheck_rules, const char* heading, const char* package,
                 const char* program) {
    std::string spec = java_fixture("xer-fixed-structures.asn");
    std::ofstream peer("peer.txt");
    for (const char* value : values) {
        std::ofstream("value.txt") << value;
        std::string command = std::string(ASNCHECK_PATH) + " -ber -der " + asncheck_rules + " --encode value.txt " +
                              spec + " > asncheck.log 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << temp_directory::read_file("asncheck.log");
        std::string text = line_after(temp_directory::read_file("asncheck.log"), heading);
        ASSERT_FALSE(text.empty()) << temp_directory::read_file("asncheck.log");
        peer << text << "\n";
    }
    peer.close();
    std::vector<std::string> words = {"-toed"};
    for (std::string word : {std::string(rule), std::string("-output"), std::string(package), std::string("-path"),
                             std::string("."), spec})
        if (!word.empty()) words.push_back(word);
    if (std::string(rule) == "-xer") words.insert(words.begin() + 2, "-cxer");
    jalvern_result result = run_jalvern(words);
    ASSERT_EQ(result.status, 0) << result.messages;
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("demo"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
    sources << JAVA_TESTS_DIR << "/" << program << ".java\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes " + program + " peer.txt > java.log 2>&1";
    EXPECT_EQ(std::system(java.c_str()), 0) << temp_directory::read_file("java.log");
}

TEST_F(XerFixedStructuresJvm, DocumentsAreThoseOfX693AndOfTheCppCodec) {
    run_program("-xer", "-xer -cxer", "CXER encoding", "demo.fx", "XerFixedStructuresTest");
}

TEST_F(XerFixedStructuresJvm, JsonTextsAreThoseOfX697AndOfTheCppCodec) {
    run_program("-json", "-json", "JSON encoding, compact", "demo.fj", "JsonFixedStructuresTest");
}

} // namespace
