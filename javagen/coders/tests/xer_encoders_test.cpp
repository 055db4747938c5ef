// The XER encoder methods of time-optimized classes: the texts the writers give each
// kind of value (numbers as text, BOOLEAN and ENUMERATED as empty elements, NULL as an
// empty element, components and alternatives in elements of their identifiers, list
// elements with and without wrappers, calls of a type's own value method), and, with a
// real JVM, the personnel record of X.691 A.2 encoded by the generated methods under
// basic and canonical XER against X.693's example document.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "javagen/driver/tests/jalvern_runner.h"

namespace {

// The first of the pieces that does not follow the one before it in the text, or "".
std::string first_out_of_order(const std::string& text, const std::vector<std::string>& pieces) {
    size_t at = 0;
    for (const std::string& piece : pieces) {
        size_t found = text.find(piece, at);
        if (found == std::string::npos) return piece;
        at = found + piece.size();
    }
    return "";
}

// The text from the line that holds the start to the first line after it that holds the end.
std::string section(const std::string& text, const std::string& start, const std::string& end) {
    size_t from = text.find(start);
    if (from == std::string::npos) return "";
    size_t to = text.find(end, from + start.size());
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

const char* const fixture =
    "M DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Msg ::= SEQUENCE { name INTEGER, ok BOOLEAN, colour ENUMERATED { red, green }, data OCTET STRING OPTIONAL,\n"
    "                   nothing NULL, text UTF8String }\n"
    "AllOpt ::= SEQUENCE { a INTEGER OPTIONAL, b BOOLEAN OPTIONAL }\n"
    "Flags ::= SEQUENCE OF BOOLEAN\n"
    "Rows ::= SEQUENCE OF SEQUENCE { v INTEGER }\n"
    "Pick ::= CHOICE { n INTEGER, s UTF8String }\n"
    "Picks ::= SEQUENCE OF Alt\n"
    "Alt ::= CHOICE { n INTEGER, s UTF8String }\n"
    "Inner ::= SEQUENCE { v INTEGER }\n"
    "Pair ::= SEQUENCE { x Inner, y Inner }\n"
    "Empty ::= SEQUENCE { }\n"
    "END\n";

class XerEncoderText : public JalvernTest {
protected:
    void SetUp() override {
        std::ofstream("m.asn") << fixture;
        result_ = run_jalvern({"-toed", "-xer", "-encodeonly", "-output", "t", "-path", ".", "m.asn"});
    }
    static std::string java(const char* type) { return temp_directory::read_file(std::string("t/m/") + type + ".java"); }
    jalvern_result result_;
};

TEST_F(XerEncoderText, EachKindOfValueHasItsText) {
    ASSERT_EQ(result_.status, 0) << result_.messages;
    struct row {
        const char* type;
        std::vector<std::string> pieces; // in this order
    } rows[] = {
        // A number as the element's text, inside the component's try block.
        {"Msg",
         {"Msg temp1 = this;", "coder.indent();", "try {", "coder.newline(sink);", "sink.startTag(\"name\");",
          "sink.write(Long.toString(temp1.name.longValue()));", "sink.endTag(\"name\");", "} catch (Exception e) {",
          "EncoderException ee = EncoderException.wrapException(e);", "ee.appendFieldContext(\"name\", \"INTEGER\");",
          "throw ee;"}},
        // BOOLEAN and ENUMERATED values are empty elements.
        {"Msg",
         {"sink.startTag(\"ok\");", "sink.emptyElement(temp1.ok.booleanValue() ? \"true\" : \"false\");",
          "sink.endTag(\"ok\");", "sink.startTag(\"colour\");", "if (temp1.colour.isUnknownEnumerator())",
          "throw new EncoderException(ExceptionDescriptor._relay_error, null, \"relay-safe encoding has not been "
          "enabled\");",
          "sink.emptyElement(temp1.colour.cConstantNameList[temp1.colour.indexOf()]);", "sink.endTag(\"colour\");"}},
        // An optional component is guarded; a NULL leaves its element empty; a mandatory
        // component makes the last line break unconditional.
        {"Msg",
         {"if (temp1.data != null) {", "sink.startTag(\"data\");",
          "coder.encodeOctetString(temp1.data.byteArrayValue(), sink);", "sink.startTag(\"nothing\");\n",
          "sink.endTag(\"nothing\");", "coder.encodeString(temp1.text, sink);", "coder.undent();\n",
          "coder.newline(sink);\n"}},
        // The PDU encoder wraps every failure with the type's name.
        {"Msg",
         {"public void encode(XerCoder coder, XerWriter sink)", "throws EncoderException\n", "try {",
          "} catch (Exception e) {", "ee.appendFieldContext(null, \"Msg\");"}},
        // Only optional components: the written flag decides the last line break.
        {"AllOpt",
         {"boolean content1 = false;", "if (temp1.a != null) {", "content1 = true;", "coder.undent();",
          "if (content1)", "coder.newline(sink);"}},
        // A list of SEQUENCE values wraps each element in the type's name.
        {"Rows",
         {"temp1 = this.elements;", "if (len1 != 0) {", "coder.indent();",
          "for (int idx1 = 0; idx1 < len1; idx1++) {", "coder.newline(sink);", "sink.startTag(\"SEQUENCE\");",
          "sink.startTag(\"v\");", "sink.endTag(\"SEQUENCE\");", "ee.appendElementContext(null, \"SEQUENCE\", idx1);",
          "coder.undent();", "coder.newline(sink);"}},
        // A CHOICE switches on the chosen flag; each alternative is an element of its name.
        {"Pick",
         {"switch (this.mChosenFlag) {", "case n_chosen:", "sink.startTag(\"n\");",
          "sink.write(Long.toString(((INTEGER)this.mChosenValue).longValue()));",
          "ee.appendElementContext(\"n\", \"Pick\", 0);", "break;", "case s_chosen:", "default:",
          "throw new EncoderException(ExceptionDescriptor._bad_choice, null);", "coder.undent();",
          "coder.newline(sink);"}},
        // A type encoded from two places has its own value method, which the others call.
        {"Pair", {"sink.startTag(\"x\");", "temp1.x.encodeValue(coder, sink);", "sink.startTag(\"y\");",
                  "temp1.y.encodeValue(coder, sink);"}},
        {"Inner",
         {"public void encodeValue(XerCoder coder, XerWriter sink)", "throws EncoderException, Exception",
          "coder.indent();", "sink.write(Long.toString(this.v.longValue()));"}},
    };
    for (const row& r : rows) {
        std::string text = java(r.type);
        EXPECT_EQ(first_out_of_order(text, r.pieces), "") << r.type << ":\n" << text;
    }
}

TEST_F(XerEncoderText, WhatIsLeftOut) {
    ASSERT_EQ(result_.status, 0) << result_.messages;
    // A list of BOOLEAN or CHOICE values has no element wrappers: the values are elements.
    for (const char* type : {"Flags", "Picks"}) {
        std::string text = java(type);
        EXPECT_NE(text.find("coder.newline(sink);"), std::string::npos) << type;
        EXPECT_EQ(text.find("sink.startTag(\"BOOLEAN\")"), std::string::npos) << type;
        EXPECT_EQ(text.find("sink.startTag(\"Alt\")"), std::string::npos) << type;
    }
    EXPECT_NE(java("Flags").find("sink.emptyElement(temp1.get(idx1).booleanValue() ? \"true\" : \"false\");"),
              std::string::npos);
    EXPECT_NE(java("Picks").find("switch (temp1.get(idx1).getChosenFlag()) {"), std::string::npos);
    EXPECT_NE(java("Picks").find("case Alt.n_chosen:"), std::string::npos) << "a nested CHOICE names its class";
    // A type that is no PDU has its value method alone.
    std::string inner = java("Inner");
    EXPECT_NE(inner.find("public void encodeValue(XerCoder coder, XerWriter sink)"), std::string::npos);
    EXPECT_EQ(inner.find("public void encode(XerCoder"), std::string::npos);
    // An empty SEQUENCE writes nothing between its element's tags; under -encodeonly no
    // XER decoder is written.
    std::string empty = java("Empty");
    EXPECT_NE(empty.find("public void encode(XerCoder coder, XerWriter sink)"), std::string::npos);
    EXPECT_EQ(section(empty, "public void encode(XerCoder", "} catch").find("coder.indent();"), std::string::npos);
    EXPECT_EQ(empty.find("XerReader source"), std::string::npos);
}

TEST_F(XerEncoderText, DecodersComeWithTheEncoders) {
    jalvern_result result = run_jalvern({"-toed", "-xer", "-output", "u", "-path", ".", "m.asn"});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::string msg = temp_directory::read_file("u/m/Msg.java");
    EXPECT_NE(msg.find("public void encode(XerCoder coder, XerWriter sink)"), std::string::npos);
    EXPECT_NE(msg.find("public AbstractData decode(XerCoder coder, XerReader source, String startTag)"),
              std::string::npos);
}

// With a real JVM: the generated encoders of "-toed -xer" and "-toed -cxer" write X.693's
// example document of the personnel record (tests/java/XerPersonnelTest.java); the tree
// of every kind above compiles with them.
class XerJvm : public JalvernTest {
protected:
    void SetUp() override {
        if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
            GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    }
};

TEST_F(XerJvm, ThePersonnelRecordEncodesAsTheExampleDocumentAndEveryKindCompiles) {
    for (const char* tree : {"demo.xb -xer", "demo.xc -cxer"}) {
        std::string package(tree, std::strchr(tree, ' '));
        std::string rule = std::strchr(tree, ' ') + 1;
        jalvern_result result = run_jalvern(
            {"-toed", rule, "-encodeonly", "-output", package, "-path", ".", java_fixture("x691-a2.asn")});
        ASSERT_EQ(result.status, 0) << rule << result.messages;
    }
    std::ofstream("m.asn") << fixture;
    jalvern_result kinds = run_jalvern({"-toed", "-xer", "-encodeonly", "-output", "demo.kinds", "-path", ".", "m.asn"});
    ASSERT_EQ(kinds.status, 0) << kinds.messages;
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("demo"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
    sources << JAVA_TESTS_DIR << "/XerPersonnelTest.java\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::string java =
        std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes XerPersonnelTest > java.log 2>&1";
    EXPECT_EQ(std::system(java.c_str()), 0) << temp_directory::read_file("java.log");
}

// One tree for both variants chooses the SET OF part by the coder; a tree for one
// variant has only that part, and a SEQUENCE OF is never sorted.
TEST_F(XerEncoderText, SetOfPartsFollowTheRuleOptions) {
    struct row {
        std::vector<std::string> rules;
        bool asks, sorts, lays_out;
    } rows[] = {
        {{"-xer", "-cxer"}, true, true, true},
        {{"-cxer"}, false, true, false},
        {{"-xer"}, false, false, true},
    };
    for (const row& r : rows) {
        std::filesystem::remove_all("l");
        std::vector<std::string> words = {"-toed"};
        words.insert(words.end(), r.rules.begin(), r.rules.end());
        for (const char* word : {"-encodeonly", "-output", "l", "-path", "."})
            words.push_back(word);
        words.push_back(java_fixture("xer-lists.asn"));
        jalvern_result result = run_jalvern(words);
        ASSERT_EQ(result.status, 0) << result.messages;
        std::string names = temp_directory::read_file("l/xer_lists/Names.java");
        std::string label = r.rules.size() == 2 ? "-xer -cxer" : r.rules[0];
        EXPECT_EQ(names.find("if (coder.isCanonical()) {") != std::string::npos, r.asks) << label << names;
        EXPECT_EQ(names.find("com.vyr.coders.xer.SetOfEncodings stream1 = new com.vyr.coders.xer.SetOfEncodings(sink, "
                             "len1, 1);") != std::string::npos,
                  r.sorts)
            << label;
        EXPECT_EQ(names.find("coder.newline(sink);") != std::string::npos, r.lays_out) << label;
        if (r.sorts) {
            EXPECT_EQ(first_out_of_order(names, {"stream1.startTag(\"UTF8String\");",
                                                 "coder.encodeString(temp1.get(idx1), stream1);",
                                                 "stream1.endTag(\"UTF8String\");", "stream1.markElement();",
                                                 "stream1.flush();"}),
                      "")
                << label;
        }
        std::string flags = temp_directory::read_file("l/xer_lists/Flags.java");
        if (r.sorts) {
            EXPECT_NE(flags.find("SetOfEncodings(sink, len1, 0);"), std::string::npos) << label;
            EXPECT_NE(flags.find("stream1.endTag(null);"), std::string::npos) << label;
        }
        std::string ordered = temp_directory::read_file("l/xer_lists/Ordered.java");
        EXPECT_EQ(ordered.find("SetOfEncodings"), std::string::npos) << label;
    }
}

TEST_F(XerJvm, CanonicalSetOfElementsAreSorted) {
    jalvern_result result = run_jalvern(
        {"-toed", "-xer", "-cxer", "-encodeonly", "-output", "demo.xl", "-path", ".", java_fixture("xer-lists.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("demo"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
    sources << JAVA_TESTS_DIR << "/XerListsTest.java\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes XerListsTest > java.log 2>&1";
    EXPECT_EQ(std::system(java.c_str()), 0) << temp_directory::read_file("java.log");
}

} // namespace

namespace {

// Canonical XER leaves out a component equal to its DEFAULT value: the test stands beside
// the presence test and asks the coder, so that one tree serves both variants; a tree
// without -cxer has none. With a real JVM, tests/java/XerDefaultsTest.java.
TEST_F(XerEncoderText, CanonicalXerLeavesOutDefaultValues) {
    for (bool canonical : {true, false}) {
        std::filesystem::remove_all("d");
        std::vector<std::string> words = {"-toed", "-xer"};
        if (canonical) words.push_back("-cxer");
        for (const char* word : {"-output", "d", "-path", "."}) words.push_back(word);
        words.push_back(java_fixture("xer-defaults.asn"));
        jalvern_result result = run_jalvern(words);
        ASSERT_EQ(result.status, 0) << result.messages;
        std::string text = temp_directory::read_file("d/xer_defaults/Opts.java");
        for (const char* test :
             {"if (temp1.level != null && !(coder.isCanonical() && temp1.level.abstractEqualTo(temp1.level__default))) {",
              "if (temp1.tone != null && !(coder.isCanonical() && temp1.tone.abstractEqualTo(temp1.tone__default))) {",
              "if (temp1._inner.v != null && !(coder.isCanonical() && "
              "temp1._inner.v.abstractEqualTo(temp1._inner.v__default))) {"})
            EXPECT_EQ(text.find(test) != std::string::npos, canonical) << test << "\n" << text;
        // An OPTIONAL component has no value to compare with.
        EXPECT_NE(text.find("if (temp1._inner != null) {"), std::string::npos) << text;
    }
}

TEST_F(XerJvm, CanonicalXerLeavesOutDefaultValues) {
    jalvern_result result = run_jalvern(
        {"-toed", "-xer", "-cxer", "-output", "demo.xd", "-path", ".", java_fixture("xer-defaults.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("demo"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
    sources << JAVA_TESTS_DIR << "/XerDefaultsTest.java\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes XerDefaultsTest > java.log 2>&1";
    EXPECT_EQ(std::system(java.c_str()), 0) << temp_directory::read_file("java.log");
}

} // namespace
