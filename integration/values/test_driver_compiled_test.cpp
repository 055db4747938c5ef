// The test driver over testdata/values/initial.asn (compiled for BER): a BER run over an
// initial value writes the steps' lines in order, rules that are not linked are skipped and
// the run filter tests only the numbered call.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "integration/values/initial_fixture.h"
#include "runtime/api/test_driver.h"
#include "runtime/codecs/ber/ber_decoder.h"

namespace {

class TestDriver : public InitialWorld {
protected:
    // The BER codec is registered before the worlds are set up, so that vyrinit links it.
    static void SetUpTestSuite() {
        InitialWorld::SetUpTestSuite();
        ber_codec_register();
    }
    void SetUp() override {
        InitialWorld::SetUp();
        unsetenv("VYR_TEST_RULES");
        test_settings_reset();
        world.encodingFlags = 0;
        world.decodingFlags = 0;
    }
    void TearDown() override {
        test_settings_reset();
        InitialWorld::TearDown();
    }
    // Tests the initial value of Holder; the transcript goes to `output`.
    int32_t test_holder() {
        void* value = nullptr;
        EXPECT_EQ(vyrIaNewValue(&world, named("Holder"), &value), 0);
        output.clear();
        int32_t rc = vyrTestPdu(&world, pdu_number("Holder"), value);
        vyrIaFreeValue(&world, named("Holder"), value);
        return rc;
    }
    // True when the lines appear in `output` in this order.
    static bool in_order(std::initializer_list<const char*> lines) {
        size_t at = 0;
        for (const char* line : lines) {
            at = output.find(line, at);
            if (at == std::string::npos) {
                ADD_FAILURE() << "missing or out of order: " << line << "\n" << output;
                return false;
            }
        }
        return true;
    }
};

TEST_F(TestDriver, BerRunWritesEveryStepInOrder) {
    int32_t counter = 0;
    world.values.testCounter = &counter;
    ASSERT_EQ(vyrSetTestRules("ber:+cc"), 1);
    EXPECT_EQ(test_holder(), 0);
    EXPECT_EQ(counter, 1);
    // Holder { inner { a 0 }, range 5 } with automatic tags, definite lengths:
    // 30 08 | A0 03 80 01 00 | 82 01 05, ten octets.
    EXPECT_TRUE(in_order({"---------- Run 1 of the BER DEFINITE-Length Encoder ----------\n",
                          "Flags passed: ", " NO BUFFER PROVIDED.\n", "\n\tUnencoded PDU...\n\n",
                          "\n\tChecking constraints...\n\n", "Constraints checking succeeded\n",
                          "\n\tTracing Information from the BER DEFINITE-Length Encoder...\n\n",
                          "\nPDU successfully encoded, in 10 bytes:\n", "3008A003", "80010082", "0105",
                          "\n========== Run 1 of the BER Decoder for DEFINITE PDU ==========\n",
                          "\nPDU successfully decoded, in ", "\n\tDecoded PDU...\n\n",
                          "\nCopying the Decoded PDU...\n", "Comparing the Original and Copied PDUs...\n",
                          "Value comparison succeeded\n"}));
    // The world's rules and flags are as they were.
    EXPECT_EQ(world.encodingFlags, 0u);
    EXPECT_EQ(world.decodingFlags, 0u);
}

// An ANY starts out as a whole encoding (a NULL: 05 00), so that the new value encodes and
// decodes back equal; a lone octet would leave the decoder a TLV without its length.
TEST_F(TestDriver, AnInitialAnyValueEncodesAndDecodesBack) {
    ASSERT_EQ(vyrSetTestRules("ber:+cc"), 1);
    void* value = nullptr;
    ASSERT_EQ(vyrIaNewValue(&world, named("Wrapped"), &value), 0);
    output.clear();
    EXPECT_EQ(vyrTestPdu(&world, pdu_number("Wrapped"), value), 0) << output;
    vyrIaFreeValue(&world, named("Wrapped"), value);
}

TEST_F(TestDriver, AltHeadersAndBufferPass) {
    ASSERT_EQ(vyrSetTestRules("ber:alt:buf"), 1);
    EXPECT_EQ(test_holder(), 0);
    // Two passes: the run-time's output, then buffers that the driver provides.
    size_t first = output.find("----- Run 0 encoder\n");
    ASSERT_NE(first, std::string::npos) << output;
    EXPECT_NE(output.find("----- Run 0 encoder\n", first + 1), std::string::npos) << output;
    EXPECT_NE(output.find("===== Run 0 decoder\n"), std::string::npos);
    EXPECT_EQ(output.find("PDU successfully encoded"), std::string::npos);
}

TEST_F(TestDriver, RulesThatAreNotLinkedAreSkipped) {
    ASSERT_EQ(vyrSetTestRules("per:uper:+copy"), 1);
    EXPECT_EQ(test_holder(), 0);
    EXPECT_EQ(output, "");
}

TEST_F(TestDriver, RunFilterTestsOnlyTheNumberedCall) {
    int32_t counter = 0;
    world.values.testCounter = &counter;
    vyrSetTestRules("ber:2");
    EXPECT_EQ(test_holder(), 0);
    EXPECT_EQ(output, "");                       // call 1 is filtered out
    EXPECT_EQ(test_holder(), 0);
    EXPECT_NE(output.find("Run 2 of the BER"), std::string::npos) << output;
}

TEST_F(TestDriver, ChopValueStaysInTheWorld) {
    vyrSetTestRules("ber:+asn1chop:20");
    world.chopLength = 0;
    EXPECT_EQ(test_holder(), 0);
    EXPECT_EQ(world.chopLength, 20u);
}

TEST_F(TestDriver, LongEncodingsAreDumpedWithRunsShortened) {
    // 1100 zero octets: the first is written, then the run text, then blanks up to the next
    // group position: "00" and "...(length=1100) " take 19 characters, 7 blanks bring the
    // position to 26 (26 + 1 is a multiple of 9), which counts as 12 octets, so the group blank
    // follows; the line then ends.
    std::string zeros(1100, '\0');
    output.clear();
    print_encoding_dump(&world, reinterpret_cast<const unsigned char*>(zeros.data()), int32_t(zeros.size()));
    EXPECT_EQ(output, "00...(length=1100)         \n");
    // 1024 octets counting up: 32 lines of 32 octets, a blank after every fourth, no runs.
    std::string counting;
    for (int i = 0; i < 1024; ++i)
        counting += char(i % 256);
    output.clear();
    print_encoding_dump(&world, reinterpret_cast<const unsigned char*>(counting.data()), 1024);
    EXPECT_EQ(output.substr(0, 72),
              "00010203 04050607 08090A0B 0C0D0E0F 10111213 14151617 18191A1B 1C1D1E1F\n");
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 32);
    // A run of 12 repetitions is written octet by octet.
    std::string short_run(1024, '\x11');
    for (size_t i = 0; i < short_run.size(); i += 13)
        short_run[i] = '\x22';
    output.clear();
    print_encoding_dump(&world, reinterpret_cast<const unsigned char*>(short_run.data()), 1024);
    EXPECT_EQ(output.find("..."), std::string::npos);
}

TEST_F(TestDriver, TextEncodingsEscapeControlCharactersAndCutLongContent) {
    const std::string xml = "<a>x\x01y</a>";
    output.clear();
    print_xml_text(&world, reinterpret_cast<const unsigned char*>(xml.data()), int32_t(xml.size()));
    EXPECT_EQ(output, "<a>x\\x01y</a>");
    const std::string long_xml = "<a>" + std::string(1030, 'x') + "</a>";
    output.clear();
    print_xml_text(&world, reinterpret_cast<const unsigned char*>(long_xml.data()), int32_t(long_xml.size()));
    EXPECT_EQ(output, "<a>" + std::string(1024, 'x') + "...</a>");
    const std::string json = "{\"a\":\"\x1F\"}\n";
    output.clear();
    print_json_text(&world, reinterpret_cast<const unsigned char*>(json.data()), int32_t(json.size()));
    EXPECT_EQ(output, "{\"a\":\"\\x1F\"}\n");
}

} // namespace
