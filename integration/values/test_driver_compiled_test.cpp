// The test driver over testdata/values/initial.asn (compiled for BER): a BER run over an
// initial value writes the steps' lines in order, rules that are not linked are skipped and
// the run filter tests only the numbered call.
#include <cstdlib>
#include <string>

#include "integration/values/initial_fixture.h"
#include "runtime/ber/ber_decoder.h"
#include "runtime/notation/test_driver.h"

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

} // namespace
