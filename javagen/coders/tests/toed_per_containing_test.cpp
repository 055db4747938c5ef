// The PER code of contents constraints that jalvern -toed -per writes: the generated text of
// the alignment switch of ENCODED BY aligned or unaligned PER (undone in the finally part), of
// a carrier with an extensible size, of a rule whose methods are not written, of the other
// rules' coders and of their static CONTAINING methods for contained types that are no PDUs;
// and, with a real JVM, OCTET STRING and BIT STRING carriers round-tripping in both variants
// against octets worked out from X.691, X.690, X.693 and X.696 (tests/java/PerContaining*.java).
// Values kept in outside storage (ValueInFile), whose PER code the same writers give the forms
// of their ordinary kinds, round-trip here too (tests/java/PerStoredTest.java).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "javagen/driver/tests/jalvern_runner.h"

namespace {

// The text from the method's signature to its closing brace.
std::string method_text(const std::string& file, const char* signature) {
    size_t start = file.find(signature);
    if (start == std::string::npos) return "";
    size_t end = file.find("\n    }\n", start);
    return file.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

class PerContainingText : public JalvernTest {};

TEST_F(PerContainingText, EncodedByPerSwitchesTheCoderAndSwitchesItBack) {
    jalvern_result result = run_jalvern({"-toed", "-per", "-path", ".", java_fixture("per-containing.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    struct row {
        const char* type;
        std::vector<std::string> encoder; // in this order
        std::vector<std::string> decoder;
        std::vector<std::string> absent;
    };
    std::vector<row> rows = {
        {"ViaAligned",
         {"if (temp0 == null && coder.getOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE))",
          "boolean _changeAlign0 = false;", "OutputBitStream bitstream0 = sink;", "if (!coder.isAligned()) {",
          "_changeAlign0 = true;", "coder.setAligned(true);", "sink = coder.createAsideOutput();",
          "coder.completeOuterLevelEncoding(sink);", "} finally {", "if (_changeAlign0)", "coder.setAligned(false);",
          "sink.close();", "temp0 = sink.saveAsByteArray();", "sink = bitstream0;",
          "nbits += com.vyr.coders.per.PerOctets.encode(coder, temp0, sink);"},
         {"this.setEncodedValue(com.vyr.coders.per.PerOctets.decode(coder, source, -1));",
          "if (coder.getOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE)) {", "InputBitStream bitstream1 = source;",
          "boolean _changeAlign1 = false;", "if (!coder.isAligned()) {", "coder.setAligned(true);",
          "source = coder.createAsideInput(this.getEncodedValue());", "coder.completeOuterLevelEncoding(source);",
          "com.vyr.coders.per.PerContaining.checkFilled(source);", "this.setDecodedValue(otype1);", "} finally {",
          "if (_changeAlign1)", "coder.setAligned(false);", "source.close();", "source = bitstream1;", "} else",
          "this.setDecodedValue(null);"},
         {}},
        {"ViaUnaligned",
         {"if (coder.isAligned()) {", "coder.setAligned(false);", "if (_changeAlign0)", "coder.setAligned(true);"},
         {"if (coder.isAligned()) {", "coder.setAligned(false);", "if (_changeAlign1)", "coder.setAligned(true);"},
         {"if (!coder.isAligned())"}},
        // Without ENCODED BY the coder keeps its variant; a BIT STRING passes its bits.
        {"Bits",
         {"int len0 = 0;", "len0 = sink.bitsWritten();", "} else {", "len0 = this.getSize();",
          "nbits += com.vyr.coders.per.PerBitstring.encode(coder, temp0, len0, len0, sink);"},
         {"com.vyr.coders.per.PerContaining.decodeBits(coder, source, -1, -1, this);",
          "source = coder.createAsideInput(this.getEncodedValue(), this.getSize());",
          "com.vyr.coders.per.PerContaining.checkFilled(source);"},
         {"_changeAlign", "setAligned", "completeOuterLevelEncoding"}},
        // An extensible carrier size: the extension bit from the root test, then the length
        // with the root's bounds or without bounds.
        {"SizedOctets",
         {"len0 = temp0 != null ? temp0.length : 0;", "extroot0 = len0 >= 2 && len0 <= 3;",
          "sink.writeBit(!extroot0); ++nbits;", "if (extroot0)",
          "nbits += com.vyr.coders.per.PerOctets.encode(coder, temp0, 2, 3, sink);", "else",
          "nbits += com.vyr.coders.per.PerOctets.encode(coder, temp0, sink);"},
         {"boolean extroot0 = !source.readBit();", "if (extroot0) {",
          "this.setEncodedValue(com.vyr.coders.per.PerOctets.decode(coder, source, 2, 3));", "} else {",
          "this.setEncodedValue(com.vyr.coders.per.PerOctets.decode(coder, source, -1));",
          "source = coder.createAsideInput(this.getEncodedValue());"},
         {}},
        {"SizedBits",
         {"len0 = sink.bitsWritten();", "len0 = this.getSize();", "extroot0 = len0 >= 16 && len0 <= 24;",
          "sink.writeBit(!extroot0); ++nbits;",
          "nbits += com.vyr.coders.per.PerBitstring.encode(coder, temp0, len0, len0, 16, 24, sink);",
          "nbits += com.vyr.coders.per.PerBitstring.encode(coder, temp0, len0, len0, sink);"},
         {"boolean extroot0 = !source.readBit();",
          "com.vyr.coders.per.PerContaining.decodeBits(coder, source, 16, 24, this);", "} else {",
          "com.vyr.coders.per.PerContaining.decodeBits(coder, source, -1, -1, this);"},
         {"temp0.length"}},
        // ENCODED BY BER without -ber: the encoder refuses, the decoder keeps the octets.
        {"ViaBer",
         {"throw new EncoderException(com.vyr.util.ExceptionDescriptor._contconstr_coder_error, null, \"switching "
          "from PER to BER has not been implemented yet\");"},
         {"this.setEncodedValue(com.vyr.coders.per.PerOctets.decode(coder, source, -1));",
          "if (coder.getOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE)) {", "} else"},
         {"BerCoder", "createAsideInput"}},
    };
    for (const row& r : rows) {
        std::string file = temp_directory::read_file(std::string("per_containing/percontaining/") + r.type + ".java");
        std::string encoder = method_text(file, "public int encode(PerCoder coder, OutputBitStream sink)");
        std::string decoder = method_text(file, "public AbstractData decode(PerCoder coder, InputBitStream source)");
        ASSERT_FALSE(encoder.empty() || decoder.empty()) << r.type << "\n" << file;
        size_t at = 0;
        for (const std::string& text : r.encoder) {
            size_t found = encoder.find(text, at);
            EXPECT_NE(found, std::string::npos) << r.type << " encoder lacks, in order: " << text << "\n" << encoder;
            if (found != std::string::npos) at = found + text.size();
        }
        at = 0;
        for (const std::string& text : r.decoder) {
            size_t found = decoder.find(text, at);
            EXPECT_NE(found, std::string::npos) << r.type << " decoder lacks, in order: " << text << "\n" << decoder;
            if (found != std::string::npos) at = found + text.size();
        }
        for (const std::string& text : r.absent) {
            EXPECT_EQ(encoder.find(text), std::string::npos) << r.type << " encoder has: " << text << "\n" << encoder;
            EXPECT_EQ(decoder.find(text), std::string::npos) << r.type << " decoder has: " << text << "\n" << decoder;
        }
    }
}

TEST_F(PerContainingText, OtherRulesGoThroughTheirCodersAndMustFillTheCarrier) {
    jalvern_result result =
        run_jalvern({"-toed", "-per", "-ber", "-der", "-oer", "-coer", "-path", ".", java_fixture("per-containing-rules.asn")});
    ASSERT_EQ(result.status, 0) << result.messages;
    std::string der = temp_directory::read_file("per_containing_rules/percontainingrules/ViaDer.java");
    std::string encoder = method_text(der, "public int encode(PerCoder coder, OutputBitStream sink)");
    std::string decoder = method_text(der, "public AbstractData decode(PerCoder coder, InputBitStream source)");
    for (const char* text : {"com.vyr.coders.der.DerCoder coder0 = new com.vyr.coders.der.DerCoder();",
                             "coder0.enableOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);",
                             "content0.encode(coder0, sink0);", "temp0 = sink0.toByteArray();"})
        EXPECT_NE(encoder.find(text), std::string::npos) << text << "\n" << encoder;
    for (const char* text : {"AbstractData content0 = new Pair().decode(coder0, source0, tag0);",
                             "if (source0.position() * 8L != contents0.length * 8)",
                             "throw new DecoderException(com.vyr.util.ExceptionDescriptor._inval_enc, null, null);"})
        EXPECT_NE(decoder.find(text), std::string::npos) << text << "\n" << decoder;
    std::string bits = temp_directory::read_file("per_containing_rules/percontainingrules/BitsOer.java");
    std::string bits_decoder = method_text(bits, "public AbstractData decode(PerCoder coder, InputBitStream source)");
    for (const char* text : {"coder0.setCanonical(true);", "if (source0.position() != this.getSize())"})
        EXPECT_NE(bits_decoder.find(text), std::string::npos) << text << "\n" << bits_decoder;
}

// Pieces that must stand in the text in this order.
void expect_in_order(const std::string& text, const std::vector<std::string>& pieces, const std::string& label) {
    size_t at = 0;
    for (const std::string& piece : pieces) {
        size_t found = text.find(piece, at);
        EXPECT_NE(found, std::string::npos) << label << " lacks, in order: " << piece << "\n" << text;
        if (found != std::string::npos) at = found + piece.size();
    }
}

size_t count_of(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
    return n;
}

// A contained type that is no PDU: the PER methods call the static CONTAINING methods of the
// rule that ENCODED BY names (one request per contained class), which that rule's writer puts
// into the class.
TEST_F(PerContainingText, ContentsOfTypesThatAreNoPdusCallTheirRulesHelpers) {
    jalvern_result result = run_jalvern({"-toed", "-per", "-ber", "-der", "-oer", "-coer", "-xer", "-cxer", "-path", ".",
                                         java_fixture("per-containing-helpers.asn")});
    // Every rule's queue has its writer: the run ends well.
    EXPECT_EQ(result.status, 0) << result.messages;
    EXPECT_EQ(result.messages.find("CONTAINING helper methods"), std::string::npos) << result.messages;
    struct row {
        const char* type;
        std::vector<std::string> encoder;
        std::vector<std::string> decoder;
    };
    std::vector<row> rows = {
        {"ViaOer",
         {"com.vyr.coders.oer.OerCoder oerCoder1 = new com.vyr.coders.oer.OerCoder();",
          "OutputBitStream outBitStream1 = oerCoder1.createAsideOutput();",
          "encode_containing_oer(oerCoder1, outBitStream1, content1);",
          "oerCoder1.completeOuterLevelEncoding(outBitStream1);", "temp1 = outBitStream1.saveAsByteArray();"},
         {"InputBitStream source1 = coder1.createAsideInput(contents1);", "Small content1 = new Small();",
          "decode_containing_oer(coder1, source1, content1);", "if (source1.position() != contents1.length * 8)",
          "this.c.setDecodedValue(content1);"}},
        {"ViaCoer",
         {"oerCoder1.setCanonical(true);", "encode_containing_oer(oerCoder1, outBitStream1, content1);",
          "len1 = outBitStream1.bitsWritten();"},
         {"coder1.setCanonical(true);", "decode_containing_oer(coder1, source1, content1);",
          "if (source1.position() != this.c.getSize())"}},
        {"ViaBer",
         {"com.vyr.coders.ber.BerCoder coder1 = new com.vyr.coders.ber.BerCoder();",
          "com.vyr.coders.ber.EncoderOutput sink1 = coder1.createAsideOutput();",
          "encode_containing_ber(coder1, sink1, content1);", "temp1 = sink1.toByteArray();"},
         {"com.vyr.coders.ber.DecoderInput source1 = coder1.createAsideInput(contents1);",
          "int tag1 = source1.decodeTagLength();", "Small content1 = new Small();",
          "decode_containing_ber(coder1, source1, content1, tag1);", "if (source1.position() * 8L != contents1.length * 8)"}},
        {"ViaDer",
         {"com.vyr.coders.der.DerCoder coder1 = new com.vyr.coders.der.DerCoder();",
          "encode_containing_der(coder1, sink1, content1);", "len1 = temp1.length * 8;"},
         {"decode_containing_ber(coder1, source1, content1, tag1);", "if (source1.position() * 8L != this.c.getSize())"}},
        {"ViaXer",
         {"com.vyr.coders.xer.XerWriter sink1 = coder1.createAsideOutput();", "sink1.startTag(\"Small\");",
          "encode_containing_xer(coder1, sink1, content1);", "sink1.endTag(\"Small\");"},
         {"String tag1 = coder1.decodeStartTag(source1);", "if (!(tag1.equals(\"Small\")))",
          "Small content1 = new Small();", "decode_containing_xer(coder1, source1, content1, tag1);",
          "if (!source1.atEnd())"}},
        // The helper hands an ENUMERATED value back.
        {"Tint", {"encode_containing_ber(coder1, sink1, content1);"},
         // An enumeration's constructor is not public: one of its constants stands in.
         {"Colour content1 = Colour.cNamedNumbers[0];",
          "content1 = (Colour)decode_containing_ber(coder1, source1, content1, tag1);"}},
        // A PDU: its own methods; the XML text of a BIT STRING carrier is whole octets.
        {"BitsCxer",
         {"coder0.setVariant(com.vyr.coders.xer.XerCoder.cCANONICAL_XER);", "sink0.startTag(\"Pair\");",
          "content0.encode(coder0, sink0);", "sink0.endTag(\"Pair\");", "len0 = temp0.length * 8;"},
         {"if (this.getSize() != contents0.length * 8)", "if (!(tag0.equals(\"Pair\")))",
          "AbstractData content0 = new Pair().decodeValue(coder0, source0, tag0);"}},
    };
    for (const row& r : rows) {
        std::string file =
            temp_directory::read_file(std::string("per_containing_helpers/percontaininghelpers/") + r.type + ".java");
        std::string encoder = method_text(file, "public int encode(PerCoder coder, OutputBitStream sink)");
        std::string decoder = method_text(file, "public AbstractData decode(PerCoder coder, InputBitStream source)");
        ASSERT_FALSE(encoder.empty() || decoder.empty()) << r.type << "\n" << file;
        expect_in_order(encoder, r.encoder, std::string(r.type) + " encoder");
        expect_in_order(decoder, r.decoder, std::string(r.type) + " decoder");
    }
    // The OER encoder helpers (the one writer of the other rules in this build): one for each
    // contained class, in the class that asked for it.
    std::string twice = temp_directory::read_file("per_containing_helpers/percontaininghelpers/TwiceOer.java");
    for (const char* cls : {"Small", "Small"})
        EXPECT_EQ(count_of(twice, std::string("public static int encode_containing_oer(OerCoder coder, OutputBitStream sink, ") +
                                      cls + " content)"),
                  1u)
            << cls << "\n" << twice;
}

class PerContainingJvm : public JalvernTest {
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
    void round_trip(const char* fixture, const char* folder, const char* program, std::vector<std::string> options) {
        std::vector<std::vector<std::string>> variants = {{}, {"-debug", "2"}, {"-nodebug"}, {"-limitmethodsize", "100"}};
        for (const std::vector<std::string>& extra : variants) {
            std::string label = extra.empty() ? "plain" : extra[0];
            std::filesystem::remove_all(folder);
            std::filesystem::remove_all("classes");
            std::vector<std::string> words = options;
            for (const char* word : {"-path", "."}) words.push_back(word);
            words.insert(words.end(), extra.begin(), extra.end());
            words.push_back(java_fixture(fixture));
            jalvern_result result = run_jalvern(words);
            ASSERT_EQ(result.status, 0) << label << result.messages;
            std::ofstream sources("sources.txt");
            for (const std::string& file : files_below(folder))
                if (file.size() > 5 && file.compare(file.size() - 5, 5, ".java") == 0)
                    sources << folder << "/" << file << "\n";
            sources << JAVA_TESTS_DIR << "/" << program << ".java\n";
            sources.close();
            std::string log;
            ASSERT_EQ(run(std::string(JAVAC_PATH) + " --release 17 -nowarn -d classes -cp " + JAVART_JAR + " @sources.txt",
                          "javac.log", log),
                      0)
                << label << "\n"
                << log;
            EXPECT_EQ(run(std::string(JAVA_PATH) + " -cp " + JAVART_JAR + ":classes " + program, "java.log", log), 0)
                << label << "\n"
                << log;
            EXPECT_NE(log.find("ok"), std::string::npos) << label << "\n" << log;
        }
    }
};

// A stored SET OF or SEQUENCE OF has no PER coder: the run stops with the internal error
// rather than writing methods that code nothing.
TEST_F(PerContainingText, StoredListsStopTheRunWithTheInternalError) {
    jalvern_result result = run_jalvern({"-toed", "-per", "-path", ".", java_fixture("storage-kinds.asn")});
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.messages.find("C1071S: COMPILER ERROR #55 (0012:003120)."), std::string::npos) << result.messages;
}

TEST_F(PerContainingJvm, CarriersRoundTripInBothVariants) {
    round_trip("per-containing.asn", "per_containing", "PerContainingTest", {"-toed", "-per"});
}

TEST_F(PerContainingJvm, ContentsOfOtherRulesRoundTrip) {
    round_trip("per-containing-rules.asn", "per_containing_rules", "PerContainingRulesTest",
               {"-toed", "-per", "-ber", "-der", "-oer", "-coer"});
}

TEST_F(PerContainingJvm, HelpersOfOtherRulesEncodeContentsOfTypesThatAreNoPdus) {
    round_trip("per-containing-helpers.asn", "per_containing_helpers", "PerContainingHelpersTest",
               {"-toed", "-per", "-oer", "-coer", "-encodeonly"});
}

TEST_F(PerContainingJvm, ValuesKeptInOutsideStorageRoundTrip) {
    round_trip("per-stored.asn", "per_stored", "PerStoredTest", {"-toed", "-per"});
}

TEST_F(PerContainingJvm, XerContentsRoundTrip) {
    round_trip("per-containing-xer.asn", "per_containing_xer", "PerContainingXerTest", {"-toed", "-per", "-xer", "-cxer"});
}

} // namespace
