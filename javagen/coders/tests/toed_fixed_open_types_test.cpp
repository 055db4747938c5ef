// Open types whose constraint names their one type (testdata/java/fixed-open-types.asn):
// under "-autoencdec" the XER encoders write a decoded value as its type's element, and the
// decoders read the open type's contents straight into a value of
// that type, behind the run-time test of the automatic option, and keep the encoding alone
// in the other branch; "-noautoencdec" writes the encoding alone. With a JDK the trees are
// compiled with javagen/tests/java/FixedOpenTypesTest.java, which decodes hand-made PER
// and OER encodings and JSON texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class FixedOpenTypes : public JalvernTest {
protected:
    static std::string holder_text() {
        return temp_directory::read_file("fixed_open_types/fixedopentypes/Holder.java");
    }
    static jalvern_result generate(const std::vector<std::string>& options) {
        std::filesystem::remove_all("fixed_open_types");
        std::vector<std::string> words = {"-toed"};
        words.insert(words.end(), options.begin(), options.end());
        words.insert(words.end(), {"-path", ".", java_fixture("fixed-open-types.asn")});
        return run_jalvern(words);
    }
    static int run(const std::string& command, const char* log_name, std::string& log) {
        int status = std::system((command + " > " + log_name + " 2>&1").c_str());
        log = temp_directory::read_file(log_name);
        return status;
    }
};

// The lines are those of the decoder of Holder, in the order given, each as one line of
// the file (its indentation left aside).
bool lines_in_order(const std::string& text, const std::vector<std::string>& lines, std::string& missing) {
    size_t at = 0;
    for (const std::string& line : lines) {
        size_t found = std::string::npos;
        for (size_t from = at; (from = text.find(line, from)) != std::string::npos; ++from) {
            size_t start = text.rfind('\n', from);
            start = start == std::string::npos ? 0 : start + 1;
            bool indentation_only = text.find_first_not_of(" \t", start) == from;
            size_t end = from + line.size();
            if (indentation_only && (end == text.size() || text[end] == '\n')) {
                found = from;
                break;
            }
        }
        if (found == std::string::npos) {
            missing = line;
            return false;
        }
        at = found + line.size();
    }
    return true;
}

TEST_F(FixedOpenTypes, OerDecodersReadTheNamedTypeBehindTheAutomaticOption) {
    jalvern_result result = generate({"-oer"});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::string text = holder_text();
    std::string missing;
    // A SEQUENCE is filled in place in a fresh object; the nested stream reads the open
    // type's length determinant and keeps the reads inside its octets.
    EXPECT_TRUE(lines_in_order(text,
                               {"if (coder.getOption(com.vyr.coders.Coder.cAUTOMATIC_ENCDEC)) {",
                                "InputBitStream bitstream1 = null;", "Rec otype1 = new Rec();", "bitstream1 = source;",
                                "source = coder.createNestedStream(bitstream1);", "try {",
                                "otype1.decodeValue(coder, source);", "coder.completeWrappedEncoding(source);",
                                "this.body.setDecodedValue(otype1);", "this.body.setEncodedValue(null);",
                                "} catch (Exception e) {", "DecoderException de = DecoderException.wrapException(e);",
                                "de.appendFieldContext(null, \"Rec\");", "throw de;", "} finally {", "source.close();",
                                "}", "source = bitstream1;", "} else {",
                                "this.body.setEncodedValue(coder.decodeOctets(source, -1));",
                                "this.body.setDecodedValue(null);", "}"},
                               missing))
        << missing << "\n" << text;
    // A string type is made as a new object from what its decoder reads.
    EXPECT_TRUE(lines_in_order(text,
                               {"Word otype1;", "otype1 = new Word(coder.decodeChars(source, -1));",
                                "coder.completeWrappedEncoding(source);", "this.word.setDecodedValue(otype1);",
                                "de.appendFieldContext(null, \"Word\");"},
                               missing))
        << missing << "\n" << text;
    EXPECT_EQ(text.find("PENDING"), std::string::npos) << text;

    result = generate({"-oer", "-noautoencdec"});
    ASSERT_EQ(result.status, 0) << result.messages;
    text = holder_text();
    EXPECT_EQ(text.find("cAUTOMATIC_ENCDEC"), std::string::npos) << text;
    EXPECT_EQ(text.find("createNestedStream"), std::string::npos) << text;
    EXPECT_TRUE(lines_in_order(text, {"this.body.setEncodedValue(coder.decodeOctets(source, -1));"}, missing)) << text;
}

TEST_F(FixedOpenTypes, PerDecodersReadTheNamedTypeBehindTheAutomaticOption) {
    jalvern_result result = generate({"-per"});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::string text = holder_text();
    std::string missing;
    // The open type is made as a new object around the decoded value; a string's alphabet
    // information is its own class's.
    EXPECT_TRUE(lines_in_order(text,
                               {"if (coder.getOption(com.vyr.coders.Coder.cAUTOMATIC_ENCDEC)) {",
                                "InputBitStream bitstream1 = null;", "Rec otype1 = new Rec();", "bitstream1 = source;",
                                "source = coder.createNestedStream(bitstream1);", "try {",
                                "otype1.n.setValue(coder.decodeUnconstrainedWholeNumber(source));",
                                "otype1.ok.setValue(source.readBit());", "coder.completeWrappedEncoding(source);",
                                "this.body = new OpenType(otype1);", "} catch (Exception e) {",
                                "de.appendFieldContext(null, \"Rec\");", "} finally {", "source.close();", "}",
                                "source = bitstream1;", "} else {",
                                "this.body = new OpenType(com.vyr.coders.per.PerOpenType.decode(coder, source, -1));",
                                "}"},
                               missing))
        << missing << "\n" << text;
    EXPECT_TRUE(lines_in_order(text,
                               {"Word otype1;",
                                "otype1 = new Word(com.vyr.coders.per.PerKMCString.decode(coder, source, -1, "
                                "Word._cEPAInfo_));",
                                "this.word = new OpenType(otype1);"},
                               missing))
        << missing << "\n" << text;
    // Without detailed messages there is no try around the value; the nested stream is
    // closed all the same.
    result = generate({"-per", "-nodebug"});
    ASSERT_EQ(result.status, 0) << result.messages;
    text = holder_text();
    EXPECT_TRUE(lines_in_order(text,
                               {"source = coder.createNestedStream(bitstream1);", "coder.completeWrappedEncoding(source);",
                                "this.body = new OpenType(otype1);", "source.close();", "source = bitstream1;", "} else {"},
                               missing))
        << missing << "\n" << text;
    EXPECT_EQ(text.find("de.appendFieldContext(null, \"Rec\");"), std::string::npos) << text;
    result = generate({"-per", "-noautoencdec"});
    ASSERT_EQ(result.status, 0) << result.messages;
    EXPECT_EQ(holder_text().find("createNestedStream"), std::string::npos) << holder_text();
}

TEST_F(FixedOpenTypes, JsonDecodersReadTheNamedTypeBehindTheAutomaticOption) {
    jalvern_result result = generate({"-json"});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::string text = holder_text();
    std::string missing;
    // The JSON value of the open type is read as the named type; the other branch keeps
    // the raw value.
    EXPECT_TRUE(lines_in_order(text,
                               {"if (coder.getOption(com.vyr.coders.Coder.cAUTOMATIC_ENCDEC)) {", "Rec otype1 = new Rec();",
                                "try {", "otype1.decodeValue(coder, source);", "this.body.setDecodedValue(otype1);",
                                "this.body.setEncodedValue(null);", "} catch (Exception e) {",
                                "DecoderException de = DecoderException.wrapException(e);",
                                "de.appendFieldContext(null, \"Rec\");", "throw de;", "}", "} else {",
                                "this.body.setEncodedValue(coder.captureRawValue(source));",
                                "this.body.setDecodedValue(null);", "}"},
                               missing))
        << missing << "\n" << text;
    EXPECT_TRUE(lines_in_order(text,
                               {"Word otype1;", "otype1 = new Word(coder.decodeString(source));",
                                "this.word.setDecodedValue(otype1);", "de.appendFieldContext(null, \"Word\");",
                                "this.word.setEncodedValue(coder.captureRawValue(source));"},
                               missing))
        << missing << "\n" << text;
    EXPECT_EQ(text.find("PENDING"), std::string::npos) << text;

    result = generate({"-json", "-noautoencdec"});
    ASSERT_EQ(result.status, 0) << result.messages;
    text = holder_text();
    EXPECT_EQ(text.find("cAUTOMATIC_ENCDEC"), std::string::npos) << text;
    EXPECT_EQ(text.find("otype1"), std::string::npos) << text;
}

TEST_F(FixedOpenTypes, XerCodersWriteAndReadTheNamedTypesElementBehindTheAutomaticOption) {
    jalvern_result result = generate({"-xer"});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::string text = holder_text();
    std::string missing;
    // The encoder writes a decoded value without an encoding as the element of its type;
    // otherwise, or with the option off at run time, the stored text.
    EXPECT_TRUE(lines_in_order(text,
                               {"boolean processed2 = false;",
                                "if (coder.getOption(com.vyr.coders.Coder.cAUTOMATIC_ENCDEC)) {",
                                "Rec otype2 = (Rec)temp1.body.getDecodedValue();",
                                "if (temp1.body.getEncodedValue() == null && otype2 != null) {", "try {",
                                "coder.indent();", "coder.newline(sink);", "sink.startTag(\"Rec\");",
                                "sink.endTag(\"Rec\");", "coder.undent();", "coder.newline(sink);", "processed2 = true;",
                                "} catch (Exception e) {", "ee.appendFieldContext(null, \"Rec\");", "if (!processed2)",
                                "com.vyr.coders.xer.XerOpenType.encode(coder, temp1.body, sink);"},
                               missing))
        << missing << "\n" << text;
    // The decoder reads that element into a value of the type; an empty open-type element
    // or the option off keeps the contents as they stand.
    EXPECT_TRUE(lines_in_order(text,
                               {"if (coder.getOption(com.vyr.coders.Coder.cAUTOMATIC_ENCDEC) && !coder.isEmptyElement()) {",
                                "Rec otype2 = new Rec();", "try {", "String tag2 = coder.decodeStartTag(source);",
                                "if (!(tag2.equals(\"Rec\")))",
                                "throw new DecoderException(ExceptionDescriptor._xml_start_tag_expected,  \"'Rec'\");",
                                "otype2.n = new INTEGER(Long.parseLong(content4));", "coder.decodeEndTag(source, tag2);",
                                "this.body.setDecodedValue(otype2);", "this.body.setEncodedValue(null);",
                                "} catch (Exception e) {", "ee.appendFieldContext(null, \"Rec\");", "} else {",
                                "this.body.setEncodedValue(coder.decodeAnyOpenType(source));",
                                "this.body.setDecodedValue(null);", "}"},
                               missing))
        << missing << "\n" << text;
    EXPECT_TRUE(lines_in_order(text, {"Word otype2;", "otype2 = new Word(coder.decodeString8(source));",
                                      "this.word.setDecodedValue(otype2);"},
                               missing))
        << missing << "\n" << text;
    EXPECT_EQ(text.find("PENDING"), std::string::npos) << text;

    result = generate({"-xer", "-noautoencdec"});
    ASSERT_EQ(result.status, 0) << result.messages;
    text = holder_text();
    EXPECT_EQ(text.find("cAUTOMATIC_ENCDEC"), std::string::npos) << text;
    EXPECT_TRUE(lines_in_order(text, {"com.vyr.coders.xer.XerOpenType.encode(coder, temp1.body, sink);",
                                      "this.body.setEncodedValue(coder.decodeAnyOpenType(source));"},
                               missing))
        << missing << "\n" << text;
}

// tests/java/XerFixedOpenTypesTest.java over the "-xer -cxer" tree (with and without
// detailed messages): X.693's typed value of the open type, written and read back.
TEST_F(FixedOpenTypes, XerRoundTripsWithAJvm) {
    if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
        GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    for (const std::vector<std::string>& options :
         std::vector<std::vector<std::string>>{{"-xer", "-cxer"}, {"-xer", "-cxer", "-nodebug"}}) {
        jalvern_result result = generate(options);
        ASSERT_EQ(result.status, 0) << result.messages;
        std::filesystem::remove_all("classes");
        std::ofstream sources("sources.txt");
        for (const std::string& file : files_below("fixed_open_types"))
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0)
                sources << "fixed_open_types/" << file << "\n";
        sources << JAVA_TESTS_DIR << "/XerFixedOpenTypesTest.java\n";
        sources.close();
        std::string log;
        ASSERT_EQ(run(std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR + " @sources.txt",
                      "javac.log", log),
                  0)
            << log;
        EXPECT_EQ(run(std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes XerFixedOpenTypesTest", "java.log", log),
                  0)
            << options.size() << "\n" << log;
        EXPECT_NE(log.find("XerFixedOpenTypesTest: ok"), std::string::npos) << log;
    }
}

TEST_F(FixedOpenTypes, RoundTripsWithAJvm) {
    if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
        GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    // The trees carry the coders of both rules that the program decodes.
    struct variant {
        std::vector<std::string> options;
    } variants[] = {{{"-per", "-oer", "-json"}},
                    {{"-uper", "-coer", "-json", "-debug", "2"}},
                    {{"-per", "-oer", "-json", "-nodebug"}}};
    for (const variant& v : variants) {
        std::string label;
        for (const std::string& word : v.options)
            label += word + " ";
        jalvern_result result = generate(v.options);
        ASSERT_EQ(result.status, 0) << label << result.messages;
        std::filesystem::remove_all("classes");
        std::ofstream sources("sources.txt");
        for (const std::string& file : files_below("fixed_open_types"))
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0)
                sources << "fixed_open_types/" << file << "\n";
        sources << JAVA_TESTS_DIR << "/FixedOpenTypesTest.java\n";
        sources.close();
        std::string log;
        ASSERT_EQ(run(std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR + " @sources.txt",
                      "javac.log", log),
                  0)
            << label << "\n" << log;
        for (const char* rule : {"per", "oer", "json"}) {
            EXPECT_EQ(run(std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes FixedOpenTypesTest " + rule,
                          "java.log", log),
                      0)
                << label << rule << "\n" << log;
            EXPECT_NE(log.find("FixedOpenTypesTest: ok"), std::string::npos) << label << rule << "\n" << log;
        }
    }
}

} // namespace
