// The JSON code of contents constraints that jalvern -toed -json writes: the contained value
// encoded into the carrier's octets (as JSON text, or by the coder of the rule that ENCODED BY
// names) only when the carrier holds none and the coder is asked to, the string decoded first
// and the contained value read back out of its octets, the refusal of a rule whose methods
// the run does not write, and the static PER helpers of a contained type that is no PDU;
// and, with a real JVM, every carrier round-tripping against octets worked out from X.697,
// X.690, X.691, X.693 and X.696, and the texts of the C++ JSON codec written and read alike
// (tests/java/JsonContainingTest.java).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "javagen/driver/tests/jalvern_runner.h"

namespace {

// The text from the method's signature to its closing brace.
std::string method_text(const std::string& file, const std::string& signature) {
    size_t start = file.find(signature);
    if (start == std::string::npos) return "";
    size_t end = file.find("\n    }\n", start);
    return file.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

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

std::string encoder_of(const std::string& file) {
    return method_text(file, "public void encodeValue(JsonCoder coder, JsonWriter sink)");
}

std::string decoder_of(const std::string& file, const char* type) {
    return method_text(file, std::string("public ") + type + " decodeValue(JsonCoder coder, JsonReader source)");
}

class JsonContainingText : public JalvernTest {};

TEST_F(JsonContainingText, EachRuleHasItsCoder) {
    jalvern_result result = run_jalvern(
        {"-toed", "-json", "-ber", "-der", "-per", "-uper", "-oer", "-path", ".", java_fixture("json-containing.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    struct row {
        const char* type;
        std::vector<std::string> encoder; // in this order
        std::vector<std::string> decoder;
    };
    const std::vector<row> rows = {
        // The JSON text of the contained value in a writer of its own, the octets as the string.
        {"Plain",
         {"byte[] temp0 = this.getEncodedValue();",
          "if (temp0 == null && coder.getOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE)) {",
          "content1 = (", ")this.getDecodedValue();", "if (content1 != null) {", "JsonWriter writer1 = sink;",
          "sink = coder.createAsideOutput();", "content1.encodeValue(coder, sink);",
          "ee.appendElementContext(null, \"", "\", -2);", "} finally {", "sink.flush();",
          "temp0 = coder.saveAsByteArray(sink);", "sink = writer1;",
          "sink.encodeOctetString(temp0, temp0 != null ? temp0.length : 0);"},
         {"this.setEncodedValue(coder.decodeOctetString(source));",
          "if (coder.getOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE)) {", "JsonReader reader1 = source;",
          "source = coder.createAsideInput(this.getEncodedValue());", "try {", "otype1 = new ",
          "otype1.decodeValue(coder, source);", "coder.completeAsideInput(source);", "this.setDecodedValue(otype1);",
          "de.appendElementContext(null, \"", "source = reader1;", "} else", "this.setDecodedValue(null);"}},
        // A BIT STRING: the bits of the octets made, else those of the value.
        {"Bits",
         {"int len0 = 0;", "temp0 = coder.saveAsByteArray(sink);", "len0 = temp0.length * 8;", "} else {",
          "len0 = this.getSize();", "coder.encodeBitString(temp0, len0, -1, sink);"},
         {"coder.decodeBitString(-1, source, this);", "source = coder.createAsideInput(this.getEncodedValue());"}},
        {"ViaBer",
         {"com.vyr.coders.ber.BerCoder coder1 = new com.vyr.coders.ber.BerCoder();",
          "coder1.enableOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);",
          "com.vyr.coders.ber.EncoderOutput sink1 = coder1.createAsideOutput();", "content1.encode(coder1, sink1);",
          "temp0 = sink1.toByteArray();"},
         {"com.vyr.coders.ber.DecoderInput source1 = coder1.createAsideInput(this.getEncodedValue());",
          "int tag1 = source1.decodeTagLength();", ".decode(coder1, source1, tag1);",
          "if (source1.position() != this.getEncodedValue().length)",
          "throw new DecoderException(ExceptionDescriptor._inval_enc, null, \"octets follow the contained value\");",
          "this.setDecodedValue(content1);"}},
        {"ViaDer",
         {"com.vyr.coders.der.DerCoder coder1 = new com.vyr.coders.der.DerCoder();"},
         {"com.vyr.coders.der.DerCoder coder1 = new com.vyr.coders.der.DerCoder();"}},
        // PER and OER: a complete encoding; a BIT STRING takes all bits of its octets.
        {"ViaPer",
         {"com.vyr.coders.per.PerCoder perCoder1 = new com.vyr.coders.per.PerCoder(true);",
          "com.vyr.coders.OutputBitStream outBitStream1 = perCoder1.createAsideOutput();",
          "content1.encode(perCoder1, outBitStream1);", "perCoder1.completeOuterLevelEncoding(outBitStream1);",
          "outBitStream1.close();", "temp0 = outBitStream1.saveAsByteArray();"},
         {"com.vyr.coders.per.PerCoder coder1 = new com.vyr.coders.per.PerCoder(true);",
          "com.vyr.coders.InputBitStream source1 = coder1.createAsideInput(this.getEncodedValue());",
          ".decode(coder1, source1);", "coder1.completeOuterLevelEncoding(source1);", "if (source1.bitsLeft() != 0)"}},
        {"ViaUper",
         {"new com.vyr.coders.per.PerCoder(false);", "temp0 = outBitStream1.saveAsByteArray();",
          "len0 = temp0.length * 8;"},
         {"coder.decodeBitString(-1, source, this);", "new com.vyr.coders.per.PerCoder(false);"}},
        {"ViaOer",
         {"com.vyr.coders.oer.OerCoder oerCoder1 = new com.vyr.coders.oer.OerCoder();",
          "oerCoder1.completeOuterLevelEncoding(outBitStream1);"},
         {"com.vyr.coders.oer.OerCoder coder1 = new com.vyr.coders.oer.OerCoder();"}},
    };
    for (const row& r : rows) {
        std::string file = temp_directory::read_file(std::string("json_containing/jsoncontaining/") + r.type + ".java");
        std::string encoder = encoder_of(file), decoder = decoder_of(file, r.type);
        ASSERT_FALSE(encoder.empty() || decoder.empty()) << r.type << "\n" << file;
        EXPECT_EQ(first_out_of_order(encoder, r.encoder), "") << r.type << "\n" << encoder;
        EXPECT_EQ(first_out_of_order(decoder, r.decoder), "") << r.type << "\n" << decoder;
    }
    // An OCTET STRING carrier has no bit count; the contents of another rule are not put
    // through this coder's writer.
    std::string ber = encoder_of(temp_directory::read_file("json_containing/jsoncontaining/ViaBer.java"));
    for (const char* absent : {"len0", "sink = coder.createAsideOutput();", "saveAsByteArray(sink)"})
        EXPECT_EQ(ber.find(absent), std::string::npos) << absent << "\n" << ber;
}

TEST_F(JsonContainingText, RulesWithoutTheirMethodsAreRefusedOnEncodingAndLeftOnDecoding) {
    jalvern_result result = run_jalvern({"-toed", "-json", "-path", ".", java_fixture("json-containing.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    struct row {
        const char* type;
        const char* rule;
    } rows[] = {{"ViaBer", "BER"}, {"ViaDer", "DER"}, {"ViaPer", "ALIGNED PER"}, {"ViaUper", "UNALIGNED PER"},
                {"ViaOer", "OER"}};
    for (const row& r : rows) {
        std::string file = temp_directory::read_file(std::string("json_containing/jsoncontaining/") + r.type + ".java");
        std::string encoder = encoder_of(file), decoder = decoder_of(file, r.type);
        EXPECT_NE(encoder.find(std::string("throw new EncoderException(com.vyr.util.ExceptionDescriptor._contconstr_coder_"
                                           "error, null, \"switching from JSON/ER to ") +
                               r.rule + " has not been implemented yet\");"),
                  std::string::npos)
            << r.type << "\n"
            << encoder;
        // The string is still written and read; the contained value is left alone.
        EXPECT_EQ(encoder.find("getDecodedValue()"), std::string::npos) << r.type << "\n" << encoder;
        EXPECT_EQ(first_out_of_order(decoder, {"if (coder.getOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE)) {",
                                               "} else", "this.setDecodedValue(null);"}),
                  "")
            << r.type << "\n"
            << decoder;
        EXPECT_EQ(decoder.find("createAsideInput"), std::string::npos) << r.type << "\n" << decoder;
    }
}

TEST_F(JsonContainingText, AContainedTypeThatIsNoPduGoesThroughThePerHelpers) {
    jalvern_result result =
        run_jalvern({"-toed", "-json", "-per", "-uper", "-path", ".", java_fixture("json-containing-helpers.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    // The helper is named after the container's class and written into the class.
    std::string small = temp_directory::read_file("json_containing_helpers/jsoncontaininghelpers/Small.java");
    EXPECT_EQ(first_out_of_order(encoder_of(small), {"encode_containing_per_Small(perCoder1, outBitStream1, content1);"}), "")
        << small;
    EXPECT_EQ(first_out_of_order(decoder_of(small, "Small"), {"decode_containing_per_Small(coder1, source1, content1);"}),
              "")
        << small;
    for (const char* head : {"public static int encode_containing_per_Small(PerCoder coder, OutputBitStream sink, ",
                             "public static AbstractData decode_containing_per_Small(PerCoder coder, InputBitStream source, "})
        EXPECT_NE(small.find(head), std::string::npos) << head << "\n" << small;
    std::string holder = temp_directory::read_file("json_containing_helpers/jsoncontaininghelpers/Holder.java");
    EXPECT_NE(holder.find("public static int encode_containing_per_json_containing_helpers_jsoncontaininghelpers_Holder_"
                          "Narrow(PerCoder coder, OutputBitStream sink, "),
              std::string::npos)
        << holder;

    // With -ber the BER writer asks for the helper with the same qualifier, the class name:
    // the JSON and BER code call that one, and each helper is written once.
    std::filesystem::remove_all("json_containing_helpers");
    result = run_jalvern(
        {"-toed", "-json", "-ber", "-per", "-uper", "-path", ".", java_fixture("json-containing-helpers.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    small = temp_directory::read_file("json_containing_helpers/jsoncontaininghelpers/Small.java");
    EXPECT_NE(encoder_of(small).find("encode_containing_per_Small(perCoder1, outBitStream1, content1);"),
              std::string::npos)
        << small;
    EXPECT_NE(small.find("encode_containing_per_Small(childCoder1, outBitStream1, content1);"), std::string::npos)
        << small;
    EXPECT_EQ(small.find("encode_containing_per_("), std::string::npos) << small;
    const std::string head = "public static int encode_containing_per_Small(";
    size_t first = small.find(head);
    EXPECT_NE(first, std::string::npos) << small;
    EXPECT_EQ(small.find(head, first + 1), std::string::npos) << small;
}

TEST_F(JsonContainingText, OerContentsOfATypeThatIsNoPduShareTheOerHelper) {
    std::ofstream("oer-tiny.asn") << "OerTiny DEFINITIONS AUTOMATIC TAGS ::= BEGIN\n"
                                     "Tiny ::= INTEGER (0..255) --<NOPDU>--\n"
                                     "ViaOer ::= OCTET STRING (CONTAINING Tiny ENCODED BY { joint-iso-itu-t asn1(1) "
                                     "oer-encoding(6) basic(0) })\n"
                                     "END\n";
    jalvern_result result = run_jalvern({"-toed", "-json", "-oer", "-encodeonly", "-path", ".", "oer-tiny.asn"});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::string file = temp_directory::read_file("oer_tiny/oertiny/ViaOer.java");
    EXPECT_NE(encoder_of(file).find("encode_containing_oer(oerCoder1, outBitStream1, content1);"), std::string::npos)
        << file;
    const std::string head = "public static int encode_containing_oer(OerCoder coder, OutputBitStream sink, ";
    size_t first = file.find(head);
    EXPECT_NE(first, std::string::npos) << file;
    EXPECT_EQ(file.find(head, first + 1), std::string::npos) << file;
}

class JsonContainingJvm : public JalvernTest {
protected:
    void SetUp() override {
        if (std::string(JAVAC_PATH).empty() || std::string(JAVA_PATH).empty() || !std::filesystem::exists(JAVART_JAR))
            GTEST_SKIP() << "no JDK 17 (javac, java) or no javart.jar in this build";
    }
    static int run(const std::string& command, const char* log_name, std::string& log) {
        int status = std::system((command + " > " + log_name + " 2>&1").c_str());
        log = temp_directory::read_file(log_name);
        return status;
    }
};

TEST_F(JsonContainingJvm, CarriersOfEveryRuleRoundTrip) {
    struct tree {
        const char* fixture;
        const char* folder;
        std::vector<std::string> rules;
    };
    const std::vector<tree> trees = {
        {"json-containing.asn", "json_containing", {"-ber", "-der", "-per", "-uper", "-oer"}},
        {"json-containing-helpers.asn", "json_containing_helpers", {"-ber", "-per", "-uper"}},
        {"json-containing-xer.asn", "json_containing_xer", {"-xer", "-cxer"}},
        {"json-containing-kinds.asn", "json_containing_kinds", {"-uper"}},
    };
    // The C++ codec's texts of the values (asncheck --encode, the compact JSON) into peer.txt.
    struct peer_value {
        const char* fixture;
        const char* rules;
        const char* value;
    };
    const char* const pair = "CONTAINING { x 5, y TRUE }";
    const std::vector<peer_value> peer_values = {
        {"json-containing.asn", "-ber -der -per -uper -oer",
         "v Peer ::= { plain #, bits #, der #, per #, uper #, oer # }"},
        {"json-containing-xer.asn", "-ber -der -xer -cxer", "v Both ::= { basic #, canonical # }"},
        {"json-containing-helpers.asn", "-ber -per -uper", "v Holder ::= { n 1, narrow CONTAINING 200 }"},
        {"json-containing.asn", "-ber -der -per -uper -oer",
         "v All ::= { plain #, bits #, ber #, der #, per #, uper #, oer #, inline # }"},
    };
    {
        std::ofstream peer("peer.txt");
        for (const peer_value& v : peer_values) {
            std::string value = v.value;
            for (size_t at = value.find('#'); at != std::string::npos; at = value.find('#', at))
                value.replace(at, 1, pair);
            std::ofstream("value.txt") << value << "\n";
            std::string command = std::string(ASNCHECK_PATH) + " -json " + v.rules + " --encode value.txt " +
                                  java_fixture(v.fixture) + " > asncheck.log 2>&1";
            // The exit status tells about every rule asncheck runs over the value (the C++ XER
            // codec does not read contained values back yet); the JSON text comes first.
            (void)std::system(command.c_str());
            std::string report = temp_directory::read_file("asncheck.log");
            size_t heading = report.find("JSON encoding, compact");
            ASSERT_NE(heading, std::string::npos) << report;
            size_t start = report.find('\n', heading) + 1, end = report.find('\n', start);
            peer << report.substr(start, end - start) << "\n";
        }
    }
    const std::vector<std::vector<std::string>> variants = {{}, {"-limitmethodsize", "100"}, {"-nodebug"}};
    for (const std::vector<std::string>& extra : variants) {
        std::string label = extra.empty() ? "plain" : extra[0];
        std::filesystem::remove_all("classes");
        std::ofstream sources("sources.txt");
        for (const tree& t : trees) {
            std::filesystem::remove_all(t.folder);
            std::vector<std::string> words = {"-toed", "-json"};
            words.insert(words.end(), t.rules.begin(), t.rules.end());
            words.insert(words.end(), extra.begin(), extra.end());
            for (const char* word : {"-path", "."}) words.push_back(word);
            words.push_back(java_fixture(t.fixture));
            jalvern_result result = run_jalvern(words);
            ASSERT_EQ(result.status, 0) << label << " " << t.fixture << result.messages;
            for (const std::string& file : files_below(t.folder))
                if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0)
                    sources << t.folder << "/" << file << "\n";
        }
        sources << JAVA_TESTS_DIR << "/JsonContainingTest.java\n";
        sources.close();
        std::string log;
        ASSERT_EQ(run(std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR + " @sources.txt",
                      "javac.log", log),
                  0)
            << label << "\n"
            << log;
        EXPECT_EQ(run(std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes JsonContainingTest peer.txt", "java.log", log),
                  0)
            << label << "\n"
            << log;
        EXPECT_NE(log.find("ok"), std::string::npos) << label << "\n" << log;
    }
}

} // namespace
