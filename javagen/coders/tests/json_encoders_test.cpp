// The JSON encoder methods of time-optimized classes: the separator variable that a SET
// or SEQUENCE needs only while optional members may or may not have been written, the
// DEFAULT and absent members, ENUMERATED names, CHOICE objects and list arrays; and, with
// a real JVM, the personnel record of X.691 A.2 encoded by the generated methods against
// the JSON text that X.697 gives it.
#include <gtest/gtest.h>

#include <cstdlib>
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

const char* const fixture =
    "J DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
    "Sep ::= SEQUENCE { a INTEGER OPTIONAL, b INTEGER, c INTEGER OPTIONAL }\n"
    "First ::= SEQUENCE { a INTEGER, b INTEGER OPTIONAL }\n"
    "Single ::= SEQUENCE { a INTEGER OPTIONAL }\n"
    "Dflt ::= SEQUENCE { a INTEGER DEFAULT 5, b BOOLEAN }\n"
    "Plain ::= ENUMERATED { x, y }\n"
    "Ext ::= ENUMERATED { x, ..., y }\n"
    "Nums ::= SET OF INTEGER\n"
    "Pick ::= CHOICE { n INTEGER, s UTF8String }\n"
    "Bytes ::= SEQUENCE { o OCTET STRING, v NULL }\n"
    "END\n";

class JsonEncoderText : public JalvernTest {
protected:
    void SetUp() override {
        std::ofstream("j.asn") << fixture;
        result_ = run_jalvern({"-toed", "-json", "-encodeonly", "-output", "t", "-path", ".", "j.asn"});
    }
    static std::string java(const char* type) { return temp_directory::read_file(std::string("t/j/") + type + ".java"); }
    jalvern_result result_;
};

TEST_F(JsonEncoderText, SeparatorsFollowWhatMayHaveBeenWritten) {
    ASSERT_EQ(result_.status, 0) << result_.messages;
    // (a OPTIONAL, b, c OPTIONAL): a writes no separator and sets the variable, b writes
    // the variable, c (after a mandatory member) a plain separator.
    EXPECT_EQ(first_out_of_order(java("Sep"),
                                 {"String separator0 = null;", "sink.beginObject();", "// Encode field 'a'",
                                  "INTEGER item1 = this.a;", "if (item1 != null) {", "separator0 = \",\";",
                                  "sink.encodeKey(\"a\");", "} else if (coder.isEncodingOfAbsentComponentsEnabled()) {",
                                  "separator0 = \",\";", "coder.encodeAbsentComponent(sink, \"a\");",
                                  "// Encode field 'b'", "sink.writeSeparator(separator0);", "sink.encodeKey(\"b\");",
                                  "// Encode field 'c'", "if (item1 != null) {", "sink.writeSeparator();",
                                  "sink.encodeKey(\"c\");", "coder.encodeAbsentComponent(sink, \"c\");",
                                  "sink.endObject();"}),
              "");
    std::string sep = java("Sep");
    size_t b = sep.find("// Encode field 'b'");
    ASSERT_NE(b, std::string::npos);
    EXPECT_EQ(sep.find("separator0 = \",\";", b), std::string::npos) << "b and c are past the mandatory member";
    // A first mandatory member or a single optional one needs no variable.
    for (const char* type : {"First", "Single"}) {
        std::string text = java(type);
        EXPECT_NE(text.find("sink.beginObject();"), std::string::npos) << type;
        EXPECT_EQ(text.find("separator"), std::string::npos) << type;
    }
    EXPECT_EQ(first_out_of_order(java("First"), {"sink.encodeKey(\"a\");", "if (item1 != null) {",
                                                 "sink.writeSeparator();", "sink.encodeKey(\"b\");"}),
              "");
}

TEST_F(JsonEncoderText, EachKindOfValueHasItsCall) {
    ASSERT_EQ(result_.status, 0) << result_.messages;
    struct row {
        const char* type;
        std::vector<std::string> pieces; // in this order
    } rows[] = {
        // A DEFAULT member is filled in when the coder writes implied values.
        {"Dflt",
         {"if (item1 != null || coder.isEncodingOfImpliedValuesEnabled()) {", "if (item1 == null)",
          "item1 = a__default;", "sink.encodeKey(\"a\");", "coder.encodeInteger(item1.longValue(), sink);",
          "sink.writeSeparator(separator0);", "sink.writeBoolean(item1.booleanValue());"}},
        // ENUMERATED values are their names; only an extensible type asks for unknown ones.
        {"Plain", {"public void encode(JsonCoder coder, JsonWriter sink)", "throws EncoderException",
                   "sink.writeString(this.name());"}},
        {"Ext",
         {"if (this.isUnknownEnumerator()) {", "_relay_error, null, \"relay-safe encoding has not been enabled\");",
          "} else", "sink.writeString(this.name());"}},
        // A list is an array with separators between its elements.
        {"Nums",
         {"int total_len0 = this.elements.size();", "int idx0 = 0;", "sink.beginArray();", "if (total_len0 > 0) {",
          "while (true) {", "INTEGER item1 = this.elements.get(idx0);", "ee.appendElementContext(null, \"INTEGER\", idx0);",
          "idx0++;", "if (idx0 == total_len0) break;", "sink.writeSeparator();", "sink.endArray();"}},
        // A CHOICE is an object of one member.
        {"Pick",
         {"int idx0 = this.mChosenFlag;", "sink.beginObject();", "switch (idx0)", "case n_chosen:",
          "// Encode alternative 'n'", "INTEGER item1 = (INTEGER)this.mChosenValue;", "sink.encodeKey(\"n\");",
          "ee.appendElementContext(\"n\", \"INTEGER\", 0);", "break;", "case s_chosen:",
          "coder.encodeString(item1.stringValue(), sink);", "default:",
          "throw new EncoderException(com.vyr.util.ExceptionDescriptor._bad_choice, null, idx0);",
          "sink.endObject();"}},
        {"Bytes",
         {"sink.encodeOctetString(item1.byteArrayValue(), item1.getSize());", "sink.encodeKey(\"v\");",
          "sink.writeNull();"}},
        // The PDU method wraps the value method.
        {"Pick",
         {"public void encode(JsonCoder coder, JsonWriter sink)", "throws EncoderException", "try {",
          "this.encodeValue(coder, sink);", "ee.appendFieldContext(null, \"Pick\");"}},
    };
    for (const row& r : rows) {
        std::string text = java(r.type);
        EXPECT_EQ(first_out_of_order(text, r.pieces), "") << r.type << ":\n" << text;
    }
    EXPECT_EQ(java("Plain").find("isUnknownEnumerator()) {"), std::string::npos);
}

// With a real JVM: the generated encoders of "-toed -json" write the personnel record as
// X.697 gives it (tests/java/JsonPersonnelTest.java); the tree above compiles with them.
class JsonJvm : public JalvernTest {
protected:
    void SetUp() override {
        if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
            GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    }
};

TEST_F(JsonJvm, ThePersonnelRecordEncodesAsTheJsonTextAndEveryKindCompiles) {
    jalvern_result record = run_jalvern(
        {"-toed", "-json", "-encodeonly", "-output", "demo.js", "-path", ".", java_fixture("x691-a2.asn")});
    ASSERT_EQ(record.status, 0) << record.messages;
    std::ofstream("j.asn") << fixture;
    jalvern_result kinds = run_jalvern({"-toed", "-json", "-encodeonly", "-output", "demo.kinds", "-path", ".", "j.asn"});
    ASSERT_EQ(kinds.status, 0) << kinds.messages;
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("demo"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
    sources << JAVA_TESTS_DIR << "/JsonPersonnelTest.java\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes JsonPersonnelTest > java.log 2>&1";
    EXPECT_EQ(std::system(java.c_str()), 0) << temp_directory::read_file("java.log");
}

} // namespace
