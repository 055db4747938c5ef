// The test driver's specification texts: rule lists, step bits, flag words, the run filter and
// the truncation value, from "VYR_TEST_RULES" and from vyrSetTestRules; the flag and header
// texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/api/test_driver.h"
#include "runtime/core/world.h"

namespace {

class TestRules : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("VYR_TEST_RULES");
        test_settings_reset();
    }
    void TearDown() override {
        unsetenv("VYR_TEST_RULES");
        test_settings_reset();
    }
    static std::vector<uint32_t> rules() {
        int32_t count = 0;
        const uint32_t* list = test_rule_list_view(&count);
        std::vector<uint32_t> out(list, list + (count > 0 ? count : 0));
        EXPECT_EQ(list[count > 0 ? count : 0], TEST_RULE_END);
        return out;
    }
    static VyrTestSettings* settings() {
        VyrTestSettings* s = nullptr;
        vyrGetTestSettings(nullptr, nullptr, &s);
        return s;
    }
    static uint32_t steps() { return vyrGetTestSettings(nullptr, nullptr, nullptr); }
};

TEST_F(TestRules, EnvironmentSelectsPerRulesWithTheDefaultSteps) {
    *settings()->encoding_flags |= 0x800;
    setenv("VYR_TEST_RULES", "per:uper:+cc", 1);
    EXPECT_TRUE(test_rules_from_env());
    EXPECT_EQ(rules(), (std::vector<uint32_t>{3, 4}));
    // The environment bit, the default steps (TRACE, PPDU, COPY, CC, PPER, PXPER) kept by "+".
    EXPECT_EQ(steps(), 0x8001BC00u);
    EXPECT_EQ(*settings()->encoding_flags & 0x800, 0u);
    // From now on the environment's specification stays.
    EXPECT_EQ(vyrSetTestRules("der"), 0);
    EXPECT_FALSE(test_rules_from_env());
    EXPECT_EQ(rules(), (std::vector<uint32_t>{3, 4}));
}

TEST_F(TestRules, EnvironmentBerTraceRunsTraceAlone) {
    *settings()->encoding_flags = 0;
    *settings()->decoding_flags = 0;
    setenv("VYR_TEST_RULES", "ber:trace", 1);
    EXPECT_TRUE(test_rules_from_env());
    EXPECT_EQ(rules(), (std::vector<uint32_t>{0}));
    EXPECT_EQ(steps(), 0x80000000u | TEST_STEP_TRACE);
    // TRACE also sets the DEBUGPDU flag (0x2) in both words.
    EXPECT_EQ(*settings()->encoding_flags, 0x2u);
    EXPECT_EQ(*settings()->decoding_flags, 0x2u);
}

TEST_F(TestRules, ChopValueAndRunFilterNumbers) {
    EXPECT_EQ(vyrSetTestRules("+ASN1CHOP:20"), 1);
    EXPECT_EQ(steps(), 0x2001BC00u);
    EXPECT_EQ(*settings()->chop_value, 20);
    int32_t filter = -1;
    vyrGetTestSettings(&filter, nullptr, nullptr);
    EXPECT_EQ(filter, 0);
    // A number alone is the run filter; no option keyword: 0 and the default steps.
    EXPECT_EQ(vyrSetTestRules("20"), 0);
    vyrGetTestSettings(&filter, nullptr, nullptr);
    EXPECT_EQ(filter, 20);
    EXPECT_EQ(steps(), TEST_STEP_DEFAULT_WORD);
    EXPECT_EQ(*settings()->chop_value, 20);
}

TEST_F(TestRules, FlagKeywordsSetAndClearWithTheirCompanions) {
    struct Case {
        const char* text;
        uint32_t encoding;
        uint32_t decoding;
    } cases[] = {
        // NOTRAPPING sets 0x200 and clears 0x20000 in both words.
        {"NOTRAPPING", 0x40002202, 0x40002202},
        // TRAPPING clears 0x200 and sets 0x20000.
        {"TRAPPING", 0x40022002, 0x40022002},
        // CC clears 0x800 from the encoding flags only (nothing to clear here).
        {"CC", 0x40022002, 0x40022002},
        // NOCONSTRAIN sets 0x800 in both words.
        {"NOCONSTRAIN", 0x40022802, 0x40022802},
        // "NO" + "_XML_DECLARATION": the encoding flags get 0x4000000.
        {"NO_XML_DECLARATION", 0x44022002, 0x40022002},
        // STRICT_ENCODING_DECODING_RULES sets 0x20000000 in both.
        {"STRICT_ENCODING_DECODING_RULES", 0x60022002, 0x60022002},
        // DEFINITE sets 0x10 in the encoding flags.
        {"DEFINITE", 0x40022012, 0x40022002},
    };
    for (const Case& c : cases) {
        test_settings_reset();
        EXPECT_EQ(vyrSetTestRules(c.text), 1) << c.text;
        EXPECT_EQ(*settings()->encoding_flags, c.encoding) << c.text;
        EXPECT_EQ(*settings()->decoding_flags, c.decoding) << c.text;
    }
    // Setting 0x400 clears 0x20000000.
    test_settings_reset();
    *settings()->encoding_flags = 0x20000000;
    EXPECT_EQ(vyrSetTestRules("VYR_RELAXED"), 1);
    EXPECT_EQ(*settings()->encoding_flags, 0x20000000u);   // kind without the encoding word
    EXPECT_EQ(*settings()->decoding_flags, 0x40022402u & ~0x20000000u);
}

TEST_F(TestRules, RuleKeywordsAndAbbreviations) {
    EXPECT_EQ(vyrSetTestRules("BER"), 0);               // no option keyword
    EXPECT_EQ(rules(), (std::vector<uint32_t>{0}));
    EXPECT_EQ(steps(), TEST_STEP_DEFAULT_WORD);
    EXPECT_EQ(vyrSetTestRules("BER:PPDU"), 1);          // PPDU is the only optional step
    EXPECT_EQ(steps(), uint32_t(TEST_STEP_PPDU));
    EXPECT_EQ(vyrSetTestRules("iber:p:u:cer:json"), 0); // P is PER, U is UPER
    EXPECT_EQ(rules(), (std::vector<uint32_t>{1, 3, 4, 7, 12}));
    EXPECT_EQ(vyrSetTestRules("tra"), 1);               // TRA is TRACE: the old rule list stays
    EXPECT_EQ(rules(), (std::vector<uint32_t>{1, 3, 4, 7, 12}));
    EXPECT_EQ(steps(), uint32_t(TEST_STEP_TRACE));
    EXPECT_EQ(vyrSetTestRules("::nosuchword::"), 0);    // unknown tokens are ignored
    EXPECT_EQ(vyrSetTestRules("BER:NOPPDU:+COPY"), 1);  // the first keyword drops the defaults
    EXPECT_EQ(steps(), uint32_t(TEST_STEP_COPY));
}

TEST_F(TestRules, ARuleListKeepsItsFirst26Rules) {
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += i % 2 ? "der:" : "ber:";
    vyrSetTestRules(text.c_str());
    std::vector<uint32_t> list = rules();
    ASSERT_EQ(list.size(), 26u);
    EXPECT_EQ(list[0], 0u);
    EXPECT_EQ(list[25], 2u);
}

TEST_F(TestRules, FlagTextsNameTheSetBits) {
    EXPECT_STREQ(test_flags_text(0), "NO FLAGS");
    EXPECT_STREQ(test_flags_text(0x200), "NOTRAPPING");
    EXPECT_STREQ(test_flags_text(0x800), "NOCONSTRAIN");
    // Walked from the last keyword back: DEBUGPDU comes before DEFINITE.
    EXPECT_STREQ(test_flags_text(0x12), "DEBUGPDU+DEFINITE");
    // Bits that no keyword names are not shown.
    EXPECT_STREQ(test_flags_text(0x80000000u), "NO FLAGS");
}

TEST_F(TestRules, HeadersNameTheRulesAndTheRun) {
    VyrGlobal world{};
    char buffer[128];
    world.encodingRules = 0;
    world.encodingFlags = 0x10;
    EXPECT_STREQ(test_step_header(&world, buffer, sizeof buffer, 0, 1),
                 "---------- Run 1 of the BER DEFINITE-Length Encoder ----------\n");
    world.encodingFlags = 0;
    EXPECT_STREQ(test_step_header(&world, buffer, sizeof buffer, 1, 2),
                 "\n========== Run 2 of the BER Decoder for INDEFINITE PDU ==========\n");
    world.encodingRules = 2;
    EXPECT_STREQ(test_step_header(&world, buffer, sizeof buffer, 3, 4),
                 "\n========== Run 4 of the PER UNALIGNED vyrPrintPER ==========\n");
    EXPECT_STREQ(encoding_rules_name(4), "UNKNOWN RULE");
    EXPECT_STREQ(encoding_rules_name(11), "JSON");
}

TEST_F(TestRules, NullWorldIsRefused) { EXPECT_EQ(vyrTestPdu(nullptr, 1, nullptr), 6); }

} // namespace
