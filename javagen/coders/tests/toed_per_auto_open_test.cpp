// The PER encoders that jalvern -toed -per writes for open types under -autoencdec
// (testdata/java/per-auto-open.asn): an open type that holds a decoded value and no
// encoding has, when the coder's automatic option is on, the value encoded into its
// open-type field: inline through a nested stream for a type constraint, through the
// value's own class for a component relation; the stored encoding is written otherwise.
// With a JDK the trees (plain, traced, split, without detailed messages) are compiled with
// tests/java/PerAutoOpenTest.java, which checks the octets of both variants worked out
// from X.691 and the round trip of automatically decoded values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "javagen/coders/tests/written_lines.h"
#include "javagen/driver/tests/jalvern_runner.h"

namespace {

class PerAutoOpen : public JalvernTest {
protected:
    static void generate(const std::vector<std::string>& options) {
        std::filesystem::remove_all("per_auto_open");
        std::vector<std::string> words = {"-toed", "-per"};
        words.insert(words.end(), options.begin(), options.end());
        words.insert(words.end(), {"-path", ".", java_fixture("per-auto-open.asn")});
        jalvern_result result = run_jalvern(words);
        ASSERT_EQ(result.status, 0) << result.messages;
    }
    // The PDU encoder method of the type's class.
    static std::string encode_method(const char* type) {
        std::string text = temp_directory::read_file("per_auto_open/perautoopen/" + std::string(type) + ".java");
        size_t start = text.find("public int encode(PerCoder coder, OutputBitStream sink)");
        if (start == std::string::npos) return "(no encode method)\n" + text;
        size_t end = text.find("\n    }\n", start);
        return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
};

TEST_F(PerAutoOpen, ADecodedValueIsEncodedIntoTheOpenTypeField) {
    ASSERT_NO_FATAL_FAILURE(generate({}));
    // A type constraint: Rec's own code in a nested stream, whose completion writes the
    // length and adds its bits; then the stored encoding when nothing was encoded.
    expect_in_order(encode_method("Fixed"),
                    {"OpenType item1 = this.body;", "boolean processed1 = false;",
                     "if (coder.getOption(com.vyr.coders.Coder.cAUTOMATIC_ENCDEC)) {",
                     "OutputBitStream bitstream1 = null;", "Rec otype1 = (Rec)item1.getDecodedValue();",
                     "if (item1.getEncodedValue() == null && otype1 != null) {", "bitstream1 = sink;",
                     "sink = coder.createNestedStream(bitstream1);", "try {",
                     "nbits += coder.encodeConstrainedWholeNumber(temp3, 0, 255, sink);",
                     "sink.writeBit(item3.booleanValue());", "nbits += coder.completeWrappedEncoding(sink);",
                     "processed1 = true;", "ee.appendFieldContext(null, \"Rec\");", "} finally {", "sink.close();",
                     "sink = bitstream1;", "if (!processed1) {",
                     "nbits += com.vyr.coders.per.PerOpenType.encode(coder, item1, sink);"});
    // A component relation: the decoded value's class encodes it.
    expect_in_order(encode_method("Report"),
                    {"if (coder.getOption(com.vyr.coders.Coder.cAUTOMATIC_ENCDEC)) {",
                     "if (item1.getEncodedValue() == null && item1.getDecodedValue() != null) {",
                     "nbits += com.vyr.coders.per.PerOpenType.encodeDecoded(coder, item1.getDecodedValue(), sink);",
                     "processed1 = true;", "if (!processed1) {",
                     "nbits += com.vyr.coders.per.PerOpenType.encode(coder, item1, sink);"});
    ASSERT_NO_FATAL_FAILURE(generate({"-debug", "2"}));
    expect_in_order(encode_method("Fixed"),
                    {"coder.trace(new com.vyr.coders.per.debug.PerTraceBeginPDV(\"Rec\", \"SEQUENCE\"));",
                     "nbits += coder.completeWrappedEncoding(sink);",
                     "coder.trace(new com.vyr.coders.per.debug.PerTraceEndPDV(sink.bitsWritten()));"});
    expect_in_order(encode_method("Report"),
                    {"nbits += com.vyr.coders.per.debug.PerOpenType.encodeDecoded(coder, item1.getDecodedValue(), "
                     "sink, _debug);"});
    // Without -autoencdec the stored encoding alone.
    ASSERT_NO_FATAL_FAILURE(generate({"-noautoencdec"}));
    for (const char* type : {"Fixed", "Report"}) {
        std::string method = encode_method(type);
        EXPECT_EQ(method.find("cAUTOMATIC_ENCDEC"), std::string::npos) << method;
        expect_in_order(method, {"nbits += com.vyr.coders.per.PerOpenType.encode(coder, item1, sink);"});
    }
}

TEST_F(PerAutoOpen, TheJvmEncodesDecodedValuesInBothVariants) {
    if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
        GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    const std::vector<std::vector<std::string>> variants = {
        {}, {"-debug", "2"}, {"-limitmethodsize", "100"}, {"-nodebug"}};
    for (const std::vector<std::string>& extra : variants) {
        std::string label = extra.empty() ? "plain" : extra[0];
        std::filesystem::remove_all("classes");
        ASSERT_NO_FATAL_FAILURE(generate(extra));
        std::ofstream sources("sources.txt");
        for (const std::string& file : files_below("per_auto_open"))
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0)
                sources << "per_auto_open/" << file << "\n";
        sources << JAVA_TESTS_DIR << "/PerAutoOpenTest.java\n";
        sources.close();
        std::string log;
        ASSERT_EQ(run_logged(std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR + " @sources.txt",
                      "javac.log", log),
                  0)
            << label << "\n"
            << log;
        EXPECT_EQ(run_logged(std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes PerAutoOpenTest", "java.log", log), 0)
            << label << "\n"
            << log;
        EXPECT_NE(log.find("ok"), std::string::npos) << label << "\n" << log;
    }
}

} // namespace
