// Extensible ENUMERATED values under the BER, PER, XER and JSON decoders of time-optimized
// classes: a number, index or name that the enumeration does not define gives the class's
// unknown enumerator (with the value and the coder's identity under -relaySafe), while a
// non-extensible enumeration still refuses it; and, with a real JVM, values of a newer
// version of the types decoded by the older classes and, relayed, encoded back unchanged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// The text from the line that holds the start up to the end of that method, or "".
std::string method(const std::string& text, const std::string& start) {
    size_t from = text.find(start);
    if (from == std::string::npos) return "";
    size_t to = text.find("\n    }\n", from + start.size());
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

class UnknownEnumeratorText : public JalvernTest {};

TEST_F(UnknownEnumeratorText, EachRuleGivesTheUnknownEnumerator) {
    struct row {
        const char* what;
        std::vector<std::string> options;
        const char* fixture;
        const char* file;      // below the output directory "t"
        const char* signature; // the decoder method's first line
        std::vector<std::string> pieces; // in this order
    } rows[] = {
        {"BER PDU", {"-ber"}, "unknown-enumerators.asn", "t/unknown_enumerators/Tone.java",
         "public AbstractData decode(BerCoder coder, DecoderInput source, int tag)",
         {"int idx0 = Tone.indexOfValue(source.decodeInt());",
          "temp0 = (idx0 < 0) ? Tone.unknownEnumerator() : Tone.cNamedNumbers[idx0];", "return temp0;"}},
        {"BER component", {"-ber"}, "unknown-enumerators.asn", "t/unknown_enumerators/Tints.java",
         "public AbstractData decode(BerCoder coder, DecoderInput source, int tag)",
         {"int idx1 = Shade.indexOfValue(source.decodeInt());",
          "this.first = (idx1 < 0) ? Shade.unknownEnumerator() : Shade.cNamedNumbers[idx1];",
          "int idx1 = Fixed.indexOfValue(source.decodeInt());", "if (idx1 < 0)",
          "throw new DecoderException(ExceptionDescriptor._not_enumerated, null);"}},
        {"BER relayed", {"-ber", "-relaySafe"}, "relay-enumerators.asn", "t/relay_enumerators/Shade.java",
         "public AbstractData decode(BerCoder coder, DecoderInput source, int tag)",
         {"int content0 = source.decodeInt();", "int idx0 = Shade.indexOfValue(content0);",
          "temp0 = (idx0 < 0) ? Shade.unknownEnumerator(content0, coder.BER_CODER) : Shade.cNamedNumbers[idx0];"}},
        {"PER PDU", {"-per"}, "unknown-enumerators.asn", "t/unknown_enumerators/Tone.java",
         "public AbstractData decode(PerCoder coder, InputBitStream source)",
         {"boolean extroot0 = !source.readBit();", "if (extroot0) {", "temp0 = Tone.cNamedNumbers[idx0];",
          "} else {", "idx0 = coder.decodeExtensionIndex(source, 2, false, true);", "temp0 = Tone.unknownEnumerator();",
          "}", "return temp0;"}},
        {"PER relayed", {"-per", "-relaySafe"}, "relay-enumerators.asn", "t/relay_enumerators/Shade.java",
         "public AbstractData decode(PerCoder coder, InputBitStream source)",
         {"idx0 = coder.decodeExtensionIndex(source, 2, true, true);",
          "temp0 = Shade.unknownEnumerator(idx0, coder.toString());"}},
        {"XER PDU", {"-xer"}, "unknown-enumerators.asn", "t/unknown_enumerators/Tone.java",
         "public AbstractData decode(XerCoder coder, XerReader source, String startTag)",
         {"String content0 = coder.decodeEmptyElementTag(source);",
          "int idx0 = coder.resolveName(Tone.cConstantNameList, content0);",
          "temp0 = (idx0 < 0) ? Tone.unknownEnumerator() : Tone.cNamedNumbers[idx0];"}},
        {"XER component", {"-xer"}, "unknown-enumerators.asn", "t/unknown_enumerators/Tints.java",
         "public AbstractData decode(XerCoder coder, XerReader source, String startTag)",
         {"this.first = (idx1 < 0) ? Shade.unknownEnumerator() : Shade.cNamedNumbers[idx1];",
          "int idx1 = coder.resolveName(Fixed.cConstantNameList, content1);", "if (idx1 < 0)",
          "throw new DecoderException(ExceptionDescriptor._not_enumerated, null, content1);"}},
        {"XER relayed", {"-xer", "-relaySafe", "-decodeonly"}, "relay-enumerators.asn",
         "t/relay_enumerators/Shade.java", "public AbstractData decode(XerCoder coder, XerReader source, String startTag)",
         {"temp0 = (idx0 < 0) ? Shade.unknownEnumerator(content0, coder.XER_CODER) : Shade.cNamedNumbers[idx0];"}},
        {"JSON PDU", {"-json"}, "unknown-enumerators.asn", "t/unknown_enumerators/Tone.java",
         "public AbstractData decode(JsonCoder coder, JsonReader source)",
         {"String content0 = coder.decodeString(source);", "int idx0 = coder.resolveName(Tone.cConstantNameList, content0);",
          "if (idx0 < 0 )", "temp0 = Tone.unknownEnumerator();", "else", "temp0 = Tone.cNamedNumbers[idx0];"}},
        {"JSON component", {"-json"}, "unknown-enumerators.asn", "t/unknown_enumerators/Tints.java",
         "public Tints decodeValue(JsonCoder coder, JsonReader source)",
         {"temp1 = Shade.unknownEnumerator();", "int idx1 = coder.resolveName(Fixed.cConstantNameList, content1);",
          "throw new DecoderException(ExceptionDescriptor._not_enumerated, null, \"value = \" + content1);"}},
        {"JSON relayed", {"-json", "-relaySafe", "-decodeonly"}, "relay-enumerators.asn",
         "t/relay_enumerators/Shade.java", "public AbstractData decode(JsonCoder coder, JsonReader source)",
         {"if (idx0 < 0 )", "temp0 = Shade.unknownEnumerator(content0, coder.toString());", "else"}},
    };
    for (const row& r : rows) {
        std::filesystem::remove_all("t");
        std::vector<std::string> words = {"-toed"};
        words.insert(words.end(), r.options.begin(), r.options.end());
        for (const char* word : {"-output", "t", "-path", "."}) words.push_back(word);
        words.push_back(java_fixture(r.fixture));
        jalvern_result result = run_jalvern(words);
        ASSERT_EQ(result.status, 0) << r.what << "\n" << result.messages;
        std::string text = temp_directory::read_file(r.file);
        std::string decoder = method(text, r.signature);
        ASSERT_NE(decoder, "") << r.what << "\n" << text;
        EXPECT_EQ(first_out_of_order(decoder, r.pieces), "") << r.what << "\n" << decoder;
        // An extensible enumeration refuses no number or name (under PER only an index that
        // its bits cannot hold); the helper is called in the form that the class defines.
        if (std::string(r.file).find("Tints") == std::string::npos && r.what[0] != 'P') {
            EXPECT_EQ(decoder.find("_not_enumerated"), std::string::npos) << r.what << "\n" << decoder;
        }
        bool relayed = std::string(r.what).find("relayed") != std::string::npos;
        EXPECT_EQ(decoder.find("unknownEnumerator()") == std::string::npos, relayed) << r.what << "\n" << decoder;
    }
}

class UnknownEnumeratorJvm : public JalvernTest {
protected:
    void SetUp() override {
        if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
            GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    }
};

// tests/java/UnknownEnumeratorsTest.java: octets and documents of newer versions of the
// types, worked out from X.690, X.691, X.693 and X.697, decoded by the classes of the
// older ones; relayed values encode back to the same octets.
TEST_F(UnknownEnumeratorJvm, NewerValuesDecodeAndRelayedOnesEncodeBack) {
    struct tree {
        const char* package;
        const char* fixture;
        std::vector<std::string> options;
    } trees[] = {
        {"demo.plain", "unknown-enumerators.asn", {"-ber", "-per", "-uper", "-xer", "-json"}},
        {"demo.relay", "relay-enumerators.asn", {"-relaySafe", "-ber", "-per", "-uper"}},
        {"demo.relaytext", "relay-enumerators.asn", {"-relaySafe", "-xer", "-json", "-decodeonly"}},
        {"demo.relayext", "relay-extensions.asn", {"-relaySafe", "-ber"}},
    };
    for (const tree& t : trees) {
        std::vector<std::string> words = {"-toed"};
        words.insert(words.end(), t.options.begin(), t.options.end());
        for (const char* word : {"-output", t.package, "-path", "."}) words.push_back(word);
        words.push_back(java_fixture(t.fixture));
        jalvern_result result = run_jalvern(words);
        ASSERT_EQ(result.status, 0) << t.package << "\n" << result.messages;
    }
    std::ofstream sources("sources.txt");
    for (const std::string& file : files_below("demo"))
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0) sources << "demo/" << file << "\n";
    sources << JAVA_TESTS_DIR << "/UnknownEnumeratorsTest.java\n";
    sources.close();
    std::string javac = std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR +
                        " @sources.txt > javac.log 2>&1";
    ASSERT_EQ(std::system(javac.c_str()), 0) << temp_directory::read_file("javac.log");
    std::string java =
        std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes UnknownEnumeratorsTest > java.log 2>&1";
    EXPECT_EQ(std::system(java.c_str()), 0) << temp_directory::read_file("java.log");
}

} // namespace
