// The JSON decoder methods of time-optimized classes: the texts the writers give each kind
// of value (a flag per component of a SET or SEQUENCE, JSON null for optional components,
// the repeat and omission checks, the single optional component, the empty SEQUENCE, a
// CHOICE by its member name, arrays of simple and of structured elements, ENUMERATED
// names), and, with a real JVM, X.691 A.2's personnel record and the fixture's kinds
// decoded from the JSON worked out from X.697 and encoded back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "javagen/driver/tests/jalvern_runner.h"

namespace {

std::string first_out_of_order(const std::string& text, const std::vector<std::string>& pieces) {
    size_t at = 0;
    for (const std::string& piece : pieces) {
        size_t found = text.find(piece, at);
        if (found == std::string::npos) return piece;
        at = found + piece.size();
    }
    return "";
}

std::string section(const std::string& text, const std::string& start, const std::string& end) {
    size_t from = text.find(start);
    if (from == std::string::npos) return "";
    size_t to = text.find(end, from + start.size());
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

class JsonDecoderText : public JalvernTest {
protected:
    void SetUp() override {
        result_ = run_jalvern({"-toed", "-json", "-output", "t", "-path", ".", java_fixture("json-decoders.asn")});
    }
    static std::string java(const char* type) {
        return temp_directory::read_file(std::string("t/json_decoders/") + type + ".java");
    }
    // The value decoder's text.
    static std::string decoder(const char* type) {
        return section(java(type), std::string("public ") + type + " decodeValue(JsonCoder coder, JsonReader source)",
                       "\n    }\n");
    }
    jalvern_result result_;
};

TEST_F(JsonDecoderText, EachKindOfValueHasItsText) {
    ASSERT_EQ(result_.status, 0) << result_.messages;
    struct row {
        const char* type;
        std::vector<std::string> pieces; // in this order
    } rows[] = {
        // A flag per component and one more; the members in any order through the tag
        // enumeration; numbers, names and strings; JSON null leaves an optional one absent.
        {"Msg",
         {"throws IOException, DecoderException", "boolean[] present0 = new boolean[8];", "coder.decodeObject(source);",
          "if (coder.hasMoreProperties(source, true))", "do {", "String tag0 = coder.nextProperty(source);",
          "Msg.__Tag t_tag0 = Msg.__Tag.getTagSub(tag0);", "t_tag0 = Msg.__Tag._null_;", "switch (t_tag0) {",
          "case __name:", "// Decode field 'name'", "try {", "if (present0[0])",
          "throw new DecoderException(ExceptionDescriptor._field_repeat, null);", "if (this.name == null)",
          "this.name = new INTEGER();", "this.name.setValue(coder.decodeInteger(source));", "present0[0] = true;",
          "de.appendFieldContext(\"name\", \"INTEGER\");", "break;", "case __ok:",
          "this.ok.setValue(coder.decodeBoolean(source));", "case __colour:",
          "String content1 = coder.decodeString(source);",
          "int idx1 = coder.resolveName(", "if (idx1 < 0 )",
          "throw new DecoderException(ExceptionDescriptor._not_enumerated, null, \"value = \" + content1);",
          ".cNamedNumbers[idx1];", "this.colour = temp1;", "case __data:", "if (!coder.isNullValue(source)) {",
          "this.data = new OctetString(coder.decodeOctetString(source));", "case __nothing:",
          "coder.decodeNull(source);", "case __text:", "this.text = new UTF8String(coder.decodeString(source));",
          "case __when:", "com.vyr.coders.json.JsonUTCGenTime.decodeGeneralizedTime(coder, source, this.when);",
          "default:", "throw new DecoderException(ExceptionDescriptor._unknown_field, \": '\" + tag0 + \"'\");",
          "} while (coder.hasMoreProperties(source, false));", "if (!present0[0])",
          "throw new DecoderException(ExceptionDescriptor._field_omit, \": 'name'\");", "if (!present0[3])",
          "this.data = null;", "return this;"}},
        // A single optional component: an equals test instead of the switch.
        {"Opt1",
         {"boolean[] present0 = new boolean[2];", "String tag0 = coder.nextProperty(source);",
          "if (tag0.equals(\"a\")) {", "if (!coder.isNullValue(source)) {", "} else {",
          "throw new DecoderException(ExceptionDescriptor._unknown_field", "if (!present0[0])", "this.a = null;"}},
        {"Opt1Ext", {"if (tag0.equals(\"a\")) {", "} else {", "coder.skipValue(source);"}},
        // An empty SEQUENCE refuses any member; an empty extensible one skips them all.
        {"Empty",
         {"coder.decodeObject(source);", "if (coder.hasMoreProperties(source, true))",
          "String tag0 = coder.nextProperty(source);", "_unknown_field"}},
        {"EmptyExt", {"do {", "coder.nextProperty(source);", "coder.skipValue(source);", "} while"}},
        // A CHOICE: one member, its alternative built and stored, then the closing brace.
        {"Alt",
         {"coder.decodeObject(source);", "String tag0 = coder.nextProperty(source);",
          "Alt.__Tag t_tag0 = Alt.__Tag.getTagSub(tag0);", "case __n:", "// Decode alternative 'n'",
          "INTEGER item1 = new INTEGER();", "item1.setValue(coder.decodeInteger(source));",
          "this.mChosenValue = item1;", "this.mChosenFlag = n_chosen;", "de.appendElementContext(\"n\", \"INTEGER\", 0);",
          "case __s:", "UTF8String item1;", "item1 = new UTF8String(coder.decodeString(source));", "default:",
          "throw new DecoderException(com.vyr.util.ExceptionDescriptor._unknown_field, null, tag0);",
          "if (coder.hasMoreProperties(source, false))",
          "throw new DecoderException(com.vyr.util.ExceptionDescriptor._json_unexpected_token, null, \": expecting "
          "'}'\");"}},
        {"OneAlt", {"if (tag0.equals(\"only\")) {", "this.mChosenFlag = only_chosen;", "} else {", "_unknown_field"}},
        // A SET OF INTEGER adds each element after decoding it; a SET OF SEQUENCE adds the
        // new element first and fills it afterwards.
        {"Ints",
         {"int total_len0 = 0;", "int idx0 = 0;", "if (this.elements != null)", "this.elements.clear();",
          "this.elements = new java.util.ArrayList<INTEGER>(total_len0);", "coder.decodeArray(source);",
          "if (coder.hasMoreElements(source, true))", "do {", "INTEGER item1 = new INTEGER();",
          "item1.setValue(coder.decodeInteger(source));", "this.elements.add(item1);",
          "de.appendElementContext(null, \"INTEGER\", idx0);", "++idx0;",
          "} while (coder.hasMoreElements(source, false));"}},
        // BIT STRING with its fixed size or -1, REAL with its form code, TIME as a string in
        // the generic class and through the ISO 8601 helper in a date class, an open type
        // kept as its JSON text.
        {"Kinds",
         {"coder.encodeBitString(temp1, len1, 12, sink);", "coder.encodeBitString(temp1, len1, -1, sink);",
          "com.vyr.coders.json.JsonReal.encodeMixedReal(coder, item1, 0, sink);",
          "coder.encodeString(item1.stringValue(), sink);", "com.vyr.coders.json.JsonOpenType.encode(coder, item1, sink);",
          "coder.decodeBitString(12, source, this.fixed);", "coder.decodeBitString(-1, source, this.free);",
          "com.vyr.coders.json.JsonReal.decodeReal(coder, source, 0, this.r);",
          "this.t.setValue(coder.decodeString(source));",
          "com.vyr.coders.json.JsonISO8601Time.decode(coder, source, this.d);",
          "this.any.setEncodedValue(coder.captureRawValue(source));", "this.any.setDecodedValue(null);"}},
        {"Rows", {"Row item1 = new Row();", "this.elements.add(item1);", "item1.decodeValue(coder, source);"}},
    };
    for (const row& r : rows) {
        std::string text = java(r.type);
        EXPECT_EQ(first_out_of_order(text, r.pieces), "") << r.type << ":\n" << text;
    }
    // The ENUMERATED PDU returns the enumerator it found.
    std::string colour = section(java("Colour"), "public AbstractData decode(JsonCoder coder, JsonReader source)",
                                 "\n    }\n");
    EXPECT_EQ(first_out_of_order(colour, {"try {", "String content0 = coder.decodeString(source);", "Colour temp0;",
                                          "temp0 = Colour.cNamedNumbers[idx0];", "return temp0;",
                                          "de.appendFieldContext(null, \"Colour\");"}),
              "")
        << colour;
}

TEST_F(JsonDecoderText, WhatIsLeftOut) {
    ASSERT_EQ(result_.status, 0) << result_.messages;
    // A type built on decode is not made before its value is read; a NULL component and a
    // mandatory one take no JSON null test.
    std::string msg = decoder("Msg");
    EXPECT_EQ(msg.find("if (this.text == null)"), std::string::npos);
    EXPECT_EQ(section(msg, "case __nothing:", "break;").find("isNullValue"), std::string::npos);
    EXPECT_EQ(section(msg, "case __name:", "break;").find("isNullValue"), std::string::npos);
    // The empty SEQUENCE has no flags; the CHOICE no switch when it has one alternative.
    EXPECT_EQ(decoder("Empty").find("present0"), std::string::npos);
    EXPECT_EQ(decoder("OneAlt").find("switch"), std::string::npos);
    // -encodeonly: no JSON decoder.
    jalvern_result encode_only = run_jalvern(
        {"-toed", "-json", "-encodeonly", "-output", "e", "-path", ".", java_fixture("json-decoders.asn")});
    ASSERT_EQ(encode_only.status, 0) << encode_only.messages;
    EXPECT_EQ(temp_directory::read_file("e/json_decoders/Msg.java").find("JsonReader source"), std::string::npos);
}

class JsonDecoderJvm : public JalvernTest {
protected:
    void SetUp() override {
        if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
            GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    }
};

// tests/java/JsonDecodersTest.java.
TEST_F(JsonDecoderJvm, TextsDecodeAndEncodeBack) {
    struct tree {
        const char* package;
        const char* fixture;
    } trees[] = {{"demo.jp", "x691-a2.asn"}, {"demo.jd", "json-decoders.asn"}};
    for (const tree& t : trees) {
        jalvern_result result =
            run_jalvern({"-toed", "-json", "-output", t.package, "-path", ".", java_fixture(t.fixture)});
        ASSERT_EQ(result.status, 0) << t.fixture << result.messages;
    }
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("demo"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
    sources << JAVA_TESTS_DIR << "/JsonDecodersTest.java\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes JsonDecodersTest > java.log 2>&1";
    EXPECT_EQ(std::system(java.c_str()), 0) << temp_directory::read_file("java.log");
}

// tests/java/DecimalRealTest.java: REAL values held as decimal numbers decode to their
// exact number under BER, both PER variants, XER and JSON and encode back to the octets
// and texts worked out from X.690, X.691, X.693 and X.697.
TEST_F(JsonDecoderJvm, DecimalRealsDecodeExactlyUnderEveryRule) {
    jalvern_result result = run_jalvern({"-toed", "-ber", "-per", "-uper", "-xer", "-json", "-output", "demo.dreal",
                                         "-path", ".", java_fixture("decimal-real.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    // The JSON decoder fills the object: its number field cannot hold the special values.
    std::string holder = temp_directory::read_file("demo/dreal/decimal_real/Holder.java");
    EXPECT_NE(holder.find("com.vyr.coders.json.JsonReal.decodeDecimalReal(coder, 0, source, this.d);"),
              std::string::npos)
        << holder;
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("demo"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
    sources << JAVA_TESTS_DIR << "/DecimalRealTest.java\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes DecimalRealTest > java.log 2>&1";
    EXPECT_EQ(std::system(java.c_str()), 0) << temp_directory::read_file("java.log");
}

// One run over X.691 A.2's record with every text rule and BER, DER: the tree compiles.
TEST_F(JsonDecoderJvm, TheTreeOfEveryTextRuleCompiles) {
    jalvern_result result = run_jalvern({"-toed", "-xer", "-cxer", "-json", "-ber", "-der", "-output", "demo.all",
                                         "-path", ".", java_fixture("x691-a2.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("demo"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    EXPECT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
}

} // namespace
