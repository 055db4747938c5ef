// The XER decoder methods of time-optimized classes: the texts the writers give each kind
// of value (the PDU's element name check, numbers with their NumberFormatException,
// BOOLEAN and ENUMERATED from empty elements, SEQUENCE components with one-tag lookahead,
// SET components in any order with a mask of the optional ones, CHOICE by element name,
// lists with and without element wrappers), and, with a real JVM, X.693's personnel record
// and the kinds of the fixture decoded by the generated methods and encoded back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "compiler/parse/tests/test_input_files.h"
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

// The text from the line that holds the start up to the end, or "".
std::string section(const std::string& text, const std::string& start, const std::string& end) {
    size_t from = text.find(start);
    if (from == std::string::npos) return "";
    size_t to = text.find(end, from + start.size());
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

class XerDecoderText : public JalvernTest {
protected:
    void SetUp() override {
        result_ = run_jalvern({"-toed", "-xer", "-output", "t", "-path", ".", java_fixture("xer-decoders.asn")});
    }
    static std::string java(const char* type) {
        return temp_directory::read_file(std::string("t/xer_decoders/") + type + ".java");
    }
    // The PDU decoder's text.
    static std::string decoder(const char* type) {
        return section(java(type), "public AbstractData decode(XerCoder coder, XerReader source, String startTag)",
                       "\n    }\n");
    }
    jalvern_result result_;
};

TEST_F(XerDecoderText, EachKindOfValueHasItsText) {
    ASSERT_EQ(result_.status, 0) << result_.messages;
    struct row {
        const char* type;
        std::vector<std::string> pieces; // in this order
    } rows[] = {
        // The PDU's element name, then a mandatory component with its text as a number.
        {"Msg",
         {"throws DecoderException", "try {", "if (!(startTag.equals(\"Msg\")))",
          "throw new DecoderException(ExceptionDescriptor._unknown_type, null);", "if (coder.isEmptyElement())",
          "String tag0 = coder.decodeStartTag2(source);", "// Decode field 'name'",
          "if (!(tag0.equals(\"name\")) || coder.isEndTag())",
          "throw new DecoderException(ExceptionDescriptor._field_omit, \"field \" + \"'name'\");",
          "String content1 = coder.getString(source);", "this.name = new INTEGER(Long.parseLong(content1));",
          "} catch (NumberFormatException e) {",
          "throw new DecoderException(ExceptionDescriptor._xml_invalid_num, null, content1);",
          "coder.decodeEndTag(source, tag0);", "tag0 = coder.decodeTag(source);",
          "ee.appendFieldContext(\"name\", \"INTEGER\");"}},
        // BOOLEAN and ENUMERATED from their empty elements, the end tag unconditionally.
        {"Msg",
         {"this.ok = new BOOLEAN(coder.decodeBoolean(source));", "coder.decodeEndTag(source, tag0);",
          "String content1 = coder.decodeEmptyElementTag(source);", "int idx1 = coder.resolveName(",
          ".cConstantNameList, content1);", "if (idx1 < 0)",
          "throw new DecoderException(ExceptionDescriptor._not_enumerated, null, content1);", ".cNamedNumbers[idx1];",
          "coder.decodeEndTag(source, tag0);"}},
        // An optional OCTET STRING: the token kind before the contents, the end tag only
        // after a start tag; a NULL reads its end tag only after a start tag as well.
        {"Msg",
         {"// Decode field 'data'", "if (coder.isEndTag()) {", "if (tag0.equals(\"data\")) {",
          "int tagKind1 = coder.getTokenID();", "this.data = new OctetString(coder.decodeOctetString(source));",
          "if (tagKind1 == 1) // start element tag", "coder.decodeEndTag(source, tag0);", "// Decode field 'nothing'",
          "this.nothing = new Null();", "int tagKind1 = coder.getTokenID();", "if (tagKind1 == 1)",
          "coder.decodeEndTag(source, tag0);"}},
        // The SEQUENCE ends in an optional component: a do-while that an early end tag
        // leaves, then the SEQUENCE's own end tag.
        {"Msg",
         {"do {", "// Decode field 'when'", "if (coder.isEndTag()) {", "coder.pushBack();", "break;",
          "coder.decodeGeneralizedTime(this.when, source);", "} else",
          "throw new DecoderException(ExceptionDescriptor._xml_unknown_field, null, tag0);", "} while(false);",
          "coder.decodeEndTag(source, startTag);", "return this;"}},
        // A SET: the tag enumeration of the class, a bit per component, the mask of the
        // optional ones and the check at the end.
        {"Three",
         {"String tag0 = coder.decodeTag(source);", "if (coder.isEndTag())",
          "_xml_start_tag_or_empty_tag_expected", "com.vyr.util.BitSet mandatoryFields0 = new com.vyr.util.BitSet(3);",
          "byte[] optFields0 = {(byte)0x1F};", "for (;;) {", "Three.__Tag t_tag0 = Three.__Tag.getTagSub(tag0);",
          "t_tag0 = Three.__Tag._null_;", "switch (t_tag0) {", "case __a:", "if (mandatoryFields0.get(0))",
          "throw new DecoderException(ExceptionDescriptor._field_repeat, \"field 'a'\");",
          "mandatoryFields0.set(0);", "break;", "case __b:", "case __c:", "default:",
          "throw new DecoderException(ExceptionDescriptor._xml_unknown_field, null, tag0);",
          "tag0 = coder.decodeTag(source);", "if (coder.isEndTag()) {", "coder.pushBack();",
          "for (int idf = 0; idf < mandatoryFields0.mValue.length; idf++)",
          "if ((mandatoryFields0.mValue[idf] | optFields0[idf]) != -1)",
          "throw new DecoderException(ExceptionDescriptor._field_omit, null);", "coder.decodeEndTag(source, startTag);"}},
        // Nine components: two mask bytes, the optional ninth and the seven bits after it set.
        {"Nine", {"new com.vyr.util.BitSet(9);", "byte[] optFields0 = {(byte)0x0,(byte)0xFF};"}},
        // All components optional: the token kind, the contents only after a start tag.
        {"AllOpt",
         {"int tagKind0 = coder.getTokenID();", "if (!(coder.isEmptyElement())) {", "do {",
          "String tag0 = coder.decodeStartTag2(source);", "} while(false);", "if (tagKind0 == 1) // start element tag",
          "coder.decodeEndTag(source, startTag);"}},
        // A CHOICE selects its alternative by name and sets the chosen flag, then the
        // alternative's new object; called for a list element (a null tag) its alternative's
        // element may be empty.
        {"Pick",
         {"if (tag != null && coder.isEmptyElement())", "_xml_start_tag_expected", "String tag0 = coder.decodeStartTag(source);",
          "Pick.__Tag t_tag0 = Pick.__Tag.getTagSub(tag0);", "switch (t_tag0) {", "case __n:",
          "this.mChosenFlag = n_chosen;", "this.mChosenValue = new INTEGER(Long.parseLong(content1));",
          "ee.appendElementContext(\"n\", \"INTEGER\", 0);", "break;", "default:",
          "throw new DecoderException(ExceptionDescriptor._xml_unknown_field, null, tag0);",
          "if (tag != null && tagKind0 == 1)", "coder.decodeEndTag(source, tag);"}},
        // A CHOICE of one alternative compares the name.
        {"OneAlt", {"if (tag0.equals(\"only\")) {", "this.mChosenFlag = only_chosen;", "} else {", "_xml_unknown_field"}},
        // Unwrapped list elements: the tag read is put back for the element's own decoder.
        {"Flags",
         {"if (!coder.isEmptyElement()) {", "int idx0 = 0;", "this.elements = new java.util.ArrayList<BOOLEAN>();",
          "for (;;) {", "String tag0 = coder.decodeTag(source);", "if (coder.isEndTag()) {", "coder.pushBack();",
          "break;", "coder.pushBack();", "BOOLEAN temp1;", "temp1 = new BOOLEAN(coder.decodeBoolean(source));",
          "this.elements.add(temp1);", "++idx0;", "ee.appendElementContext(null, \"Flags\", idx0);"}},
        // Wrapped elements: the element's name is checked; a type used once is decoded in
        // place, one used more than once through its value decoder with the element's tag.
        {"Rows",
         {"String tag0 = coder.decodeTag(source);", "if (!tag0.equals(\"Row\"))", "Row temp1 = new Row();",
          "this.elements.add(temp1);", "String tag1 = coder.decodeStartTag2(source);",
          "temp1.v = new INTEGER(Long.parseLong(content2));", "temp1._inner = new Pick();",
          "temp1._inner.decodeValue(coder, source, tag1);", "coder.decodeEndTag(source, tag0);"}},
        // An unwrapped CHOICE element calls its value decoder with a null tag.
        {"Picks", {"Pick temp1 = new Pick();", "temp1.decodeValue(coder, source, null);"}},
        // The value decoder of a type: its own end tag checked only with a tag given.
        {"Pick",
         {"public Pick decodeValue(XerCoder coder, XerReader source, String tag)", "throws DecoderException, Exception",
          "int tagKind0 = coder.getTokenID();", "if (tag != null && tagKind0 == 1)", "coder.decodeEndTag(source, tag);",
          "return this;"}},
        // Unknown extensions are passed over up to the end tag.
        {"Ext", {"// Decode field 'a'", "for (;;) {", "if (coder.isEndTag()) {", "coder.skipContents(source);",
                 "ee.appendExtensionContext(\"Ext\", -1);", "tag0 = coder.decodeTag(source);"}},
        // TIME as text, in the generic class or in a date class; an open type's contents as
        // they stand; a REAL by its run-time helper.
        {"Kinds",
         {"coder.encodeISO8601String(temp1.t, sink);", "coder.encodeISO8601Time(temp1.d, sink);",
          "com.vyr.coders.xer.XerOpenType.encode(coder, temp1.any, sink);",
          "this.t.setValue(coder.decodeISO8601String(source));", "coder.decodeISO8601Time(this.d, source);",
          "int tagKind1 = coder.getTokenID();", "this.any.setEncodedValue(coder.decodeAnyOpenType(source));",
          "this.any.setDecodedValue(null);", "if (tagKind1 == 1)", "coder.decodeEndTag(source, tag0);",
          "com.vyr.coders.xer.XerReal.decode(coder, this.r, source);"}},
        // OCTET STRING CONTAINING: without ENCODED BY the contained type's element inside the
        // container's, read when the next token is an element; ENCODED BY XER the XER text
        // in the octets through an aside coder; ENCODED BY BER the coder error.
        {"Wrapped",
         {"getDecodedValue();",
          "if (temp1.plain.byteArrayValue() == null && content2 != null && "
          "coder.getOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE)) {",
          "coder.indent();", "coder.newline(sink);", "sink.startTag(\"Inner\");",
          "sink.endTag(\"Inner\");", "coder.undent();",
          "ee.appendElementContext(null, \"Inner\", -2);", "} else {",
          "coder.encodeOctetString(temp1.plain.byteArrayValue(), sink);", "XerCoder coder2 = new XerCoder(coder);",
          "XerWriter sink2 = coder2.createAsideOutput();", "sink2.startTag(\"Inner\");", "sink2.flush();",
          "coder.encodeOctetString(((java.io.ByteArrayOutputStream)sink2.mSink).toByteArray(), sink);",
          "switching from BASIC XER to BER has not been implemented yet",
          "int next2 = coder.peekToken(source);",
          "if (coder.getOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE) && (next2 == 1 || next2 == 4)) {",
          "String tag2 = coder.decodeTag(source);", "if (!(tag2.equals(\"Inner\")) || coder.isEndTag())",
          "throw new DecoderException(ExceptionDescriptor._xml_start_tag_expected,  \"'Inner'\");",
          "this.plain.setDecodedValue(content2);", "} else {", "this.plain.setValue(coder.decodeOctetString(source));",
          "this.asXer.setValue(coder.decodeOctetString(source));",
          "XerReader source2 = coder.createAsideInput(this.asXer.byteArrayValue());",
          "XerCoder coder2 = new XerCoder(coder);", "String tag2 = coder2.decodeStartTag(source2);",
          "content2.decodeValue(coder2, source2, tag2);", "this.asXer.setDecodedValue(content2);",
          "this.asXer.setValue(null);", "_contconstr_coder_error"}},
        // An empty SEQUENCE: an empty element, or its start tag and its end tag.
        {"Empty", {"if (!coder.isEmptyElement())", "coder.decodeEndTag(source, startTag);"}},
    };
    for (const row& r : rows) {
        std::string text = java(r.type);
        EXPECT_EQ(first_out_of_order(text, r.pieces), "") << r.type << ":\n" << text;
    }
}

TEST_F(XerDecoderText, WhatIsLeftOut) {
    ASSERT_EQ(result_.status, 0) << result_.messages;
    // A SEQUENCE of mandatory components has no do-while and no token kind of its own.
    std::string three = decoder("Three");
    EXPECT_EQ(three.find("do {"), std::string::npos);
    EXPECT_EQ(three.find("int tagKind0"), std::string::npos);
    // A type used once inside another and no PDU has no XER decoder of its own; one used
    // more than often has its value decoder alone.
    std::string row = java("Row");
    EXPECT_NE(row.find("class Row"), std::string::npos);
    EXPECT_EQ(row.find("XerReader source"), std::string::npos);
    std::string pick = java("Pick");
    EXPECT_NE(pick.find("public Pick decodeValue(XerCoder coder, XerReader source, String tag)"), std::string::npos);
    EXPECT_EQ(pick.find("public AbstractData decode(XerCoder"), std::string::npos);
    // A SET without mandatory components has neither the bit set nor the mask; a value
    // decoder has no try statement of its own.
    EXPECT_EQ(decoder("AllOpt").find("mandatoryFields"), std::string::npos);
    std::string value = section(pick, "public Pick decodeValue(", "\n    }\n");
    ASSERT_NE(value, "");
    EXPECT_EQ(value.find("appendFieldContext(null, "), std::string::npos) << value;
    EXPECT_NE(decoder("Msg").find("ee.appendFieldContext(null, \"Msg\");"), std::string::npos);
    // -nodebug: no NumberFormatException caught, no context added.
    jalvern_result plain =
        run_jalvern({"-toed", "-xer", "-nodebug", "-output", "p", "-path", ".", java_fixture("xer-decoders.asn")});
    ASSERT_EQ(plain.status, 0) << plain.messages;
    std::string msg = section(temp_directory::read_file("p/xer_decoders/Msg.java"),
                              "public AbstractData decode(XerCoder", "\n    }\n");
    ASSERT_NE(msg, "");
    EXPECT_EQ(msg.find("NumberFormatException"), std::string::npos);
    EXPECT_EQ(msg.find("ee.appendFieldContext(\"name\""), std::string::npos);
    EXPECT_NE(msg.find("this.name = new INTEGER(Long.parseLong(content1));"), std::string::npos);
    // -encodeonly: no XER decoder at all.
    jalvern_result encode_only =
        run_jalvern({"-toed", "-xer", "-encodeonly", "-output", "e", "-path", ".", java_fixture("xer-decoders.asn")});
    ASSERT_EQ(encode_only.status, 0) << encode_only.messages;
    EXPECT_EQ(temp_directory::read_file("e/xer_decoders/Msg.java").find("XerReader source"), std::string::npos);
}

class XerDecoderJvm : public JalvernTest {
protected:
    void SetUp() override {
        if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
            GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    }
};

// tests/java/XerDecodersTest.java: the personnel record from X.693's example document and
// the fixture's kinds decoded by the generated methods of one tree for both variants.
TEST_F(XerDecoderJvm, DocumentsDecodeAndEncodeBack) {
    struct tree {
        const char* package;
        const char* fixture;
    } trees[] = {{"demo.xp", "x691-a2.asn"}, {"demo.xd", "xer-decoders.asn"}};
    for (const tree& t : trees) {
        jalvern_result result =
            run_jalvern({"-toed", "-xer", "-cxer", "-output", t.package, "-path", ".", java_fixture(t.fixture)});
        ASSERT_EQ(result.status, 0) << t.fixture << result.messages;
    }
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("demo"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
    sources << JAVA_TESTS_DIR << "/XerDecodersTest.java\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes XerDecodersTest > java.log 2>&1";
    EXPECT_EQ(std::system(java.c_str()), 0) << temp_directory::read_file("java.log");
}

// The trees of the corpus modules under every text rule and BER and DER compile in one
// javac run; the modules that reach a writer this build does not have, or that the
// ASN.1 compiler refuses, are left out and named with the reason.
TEST_F(XerDecoderJvm, TheCorpusTreesOfTheTextRulesCompile) {
    std::vector<std::string> modules = corpus_module_files();
    if (modules.empty()) GTEST_SKIP() << "no corpus at " << corpus_directory().string();
    int compiled = 0;
    std::string skipped;
    for (size_t i = 0; i < modules.size(); ++i) {
        std::string package = "demo.c" + std::to_string(i);
        jalvern_result result = run_jalvern(
            {"-toed", "-xer", "-cxer", "-json", "-ber", "-der", "-output", package, "-path", ".", modules[i]});
        std::string name = std::filesystem::path(modules[i]).filename().string();
        if (result.status != 0) {
            size_t pending = result.messages.find("C1330S");
            skipped += "  " + name + ": " +
                       (pending != std::string::npos
                            ? result.messages.substr(pending, result.messages.find('\n', pending) - pending)
                            : "status " + std::to_string(result.status)) +
                       "\n";
            std::filesystem::remove_all("demo/c" + std::to_string(i));
            continue;
        }
        ++compiled;
    }
    std::cout << compiled << " corpus trees written; left out:\n" << skipped;
    ASSERT_GT(compiled, 0) << skipped;
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("demo"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    EXPECT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
}

} // namespace

namespace {

// tests/java/XerBinaryContentsTest.java: values CONTAINED in OCTET STRINGs ENCODED BY BER,
// DER, both PER variants and OER are written inside the XER document as the hex text of that
// rule's encoding (the contained type's own PDU methods) and read back. The other rules'
// own CONTAINING writers may still be missing in this build: the run then names only those,
// never an XER one, and the tree is written all the same.
TEST_F(XerDecoderJvm, ContainedValuesEncodedByTheBinaryRules) {
    jalvern_result result = run_jalvern({"-toed", "-xer", "-cxer", "-ber", "-der", "-per", "-uper", "-oer", "-output",
                                         "demo.xb", "-path", ".", java_fixture("xer-binary-contents.asn")});
    if (result.status != 0) {
        EXPECT_NE(result.messages.find("C1330S"), std::string::npos) << result.messages;
        EXPECT_EQ(result.messages.find("XER"), std::string::npos) << result.messages;
    }
    std::string wrapped = temp_directory::read_file("demo/xb/xer_binary/Wrapped.java");
    for (const char* piece : {"BerCoder coder2 = new BerCoder();", "content2.encode(coder2, sink2);",
                              "coder.encodeOctetString(sink2.toByteArray(), sink);",
                              "com.vyr.coders.per.PerCoder coder2 = new com.vyr.coders.per.PerCoder();",
                              "coder2.setAligned(false);", "coder2.completeOuterLevelEncoding(sink2);",
                              "int tag2 = source2.decodeTagLength();",
                              "if (source2.position() != this.asBer.byteArrayValue().length)"})
        EXPECT_NE(wrapped.find(piece), std::string::npos) << piece;
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("demo"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
    sources << JAVA_TESTS_DIR << "/XerBinaryContentsTest.java\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes XerBinaryContentsTest > java.log 2>&1";
    EXPECT_EQ(std::system(java.c_str()), 0) << temp_directory::read_file("java.log");
}

} // namespace

namespace {

// tests/java/XerBitContainersTest.java: BIT STRING containers hold their contained value as
// the contained type's element, or as the bits of its XER or BER encoding, and, without the
// option for contained values, their own bits. The contained element carries the contained
// type's name. The BER writers' own CONTAINING methods may still be missing in this build:
// the run then names only those, and the tree is written all the same.
TEST_F(XerDecoderJvm, BitStringContainers) {
    jalvern_result result = run_jalvern({"-toed", "-xer", "-cxer", "-ber", "-output", "demo.xbits", "-path", ".",
                                         java_fixture("xer-bit-containers.asn")});
    if (result.status != 0) {
        EXPECT_NE(result.messages.find("C1330S"), std::string::npos) << result.messages;
        EXPECT_EQ(result.messages.find("XER"), std::string::npos) << result.messages;
    }
    std::string bits = temp_directory::read_file("demo/xbits/xer_bit_containers/Bits.java");
    for (const char* piece :
         {"if (temp1.plain.getEncodedValue() == null && content2 != null && "
          "coder.getOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE)) {",
          "sink.startTag(\"Inner\");", "coder.encodeBits(temp1.plain.getEncodedValue(), temp1.plain.getSize(), sink);",
          "coder.encodeBits(((java.io.ByteArrayOutputStream)sink2.mSink).toByteArray(), 8 * "
          "((java.io.ByteArrayOutputStream)sink2.mSink).toByteArray().length, sink);",
          "com.vyr.asn1.BitString bits2 = coder.decodeBitString(source);",
          "this.plain.setEncodedValue(bits2.byteArrayValue(), bits2.getSize());",
          "this.asXer.setEncodedValue(null);"})
        EXPECT_NE(bits.find(piece), std::string::npos) << piece;
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("demo"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
    sources << JAVA_TESTS_DIR << "/XerBitContainersTest.java\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::string java = std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes XerBitContainersTest > java.log 2>&1";
    EXPECT_EQ(std::system(java.c_str()), 0) << temp_directory::read_file("java.log");
}

} // namespace
