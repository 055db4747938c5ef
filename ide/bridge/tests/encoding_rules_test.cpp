#include <gtest/gtest.h>

#include "ide/bridge/encoding_rules.h"

namespace {

TEST(EncodingRules, Lookups) {
    struct Case {
        const char* what;
        int result;
        int expected;
    };
    const Case cases[] = {
        {"file MSG.BER", EncodingRules::indexFromFileName("MSG.BER", 7), RuleBer},
        {"bare uper", EncodingRules::indexFromFileName("uper", 7), RuleUper},
        {"a.b.coer", EncodingRules::indexFromFileName("a.b.coer", 7), RuleCoer},
        {"data.bin", EncodingRules::indexFromFileName("data.bin", 7), 7},
        {"bare TXT", EncodingRules::indexFromFileName("TXT", 7), RuleValueNotation},
        {"folder.x/file", EncodingRules::indexFromFileName("folder.der/file", 4), 4},
        {"name UPER", EncodingRules::indexFromName("UPER"), RuleUper},
        {"name Unaligned PER", EncodingRules::indexFromName("Unaligned PER"), RuleUper},
        {"name exer", EncodingRules::indexFromName("exer"), RuleBer},
        {"name COER", EncodingRules::indexFromName("COER"), RuleCoer},
        {"prefix E-XER", EncodingRules::indexFromPrefix("E-XER encoding of a message"), RuleExer},
        {"prefix EXER", EncodingRules::indexFromPrefix("EXER:"), RuleExer},
        {"prefix PER", EncodingRules::indexFromPrefix("PER of a message"), -1},
        {"prefix Aligned PER", EncodingRules::indexFromPrefix("Aligned PER message"), RulePer},
        {"runtime id 4", EncodingRules::indexFromRuntimeId(4), -1},
        {"runtime id 12", EncodingRules::indexFromRuntimeId(12), RuleValueNotation},
        {"runtime id 13", EncodingRules::indexFromRuntimeId(13), RuleCsv},
        {"runtime id 3", EncodingRules::indexFromRuntimeId(3), RuleDer},
        {"runtime id 10", EncodingRules::indexFromRuntimeId(10), RuleCoer},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
}

TEST(EncodingRules, RowTexts) {
    EXPECT_EQ(EncodingRules::name(12), QString());
    EXPECT_EQ(EncodingRules::longName(-1), QString());
    EXPECT_EQ(EncodingRules::longName(RuleCoer), QString("Caninical Octet Encoding Rules (C-OER)"));
    EXPECT_EQ(EncodingRules::name(RuleExer), QString("E-XER"));
    EXPECT_EQ(EncodingRules::name(RuleValueNotation), QString("ASN.1 Value Notation"));
    EXPECT_EQ(EncodingRules::fileExtension(RuleCxer), QString("cxer"));
    // Neither the run-time ids nor the mask bits follow the row order.
    EXPECT_EQ(EncodingRules::runtimeId(RuleDer), 3);
    EXPECT_EQ(EncodingRules::compilerMask(RuleDer), 0x8);
    EXPECT_EQ(EncodingRules::compilerMask(RulePer), 0x4);
    EXPECT_EQ(EncodingRules::compilerMask(RuleCsv), 0);
    int mask = 0;
    for (int i = 0; i < EncodingRuleCount; ++i) {
        EXPECT_EQ(mask & EncodingRules::compilerMask(i), 0) << i;
        mask |= EncodingRules::compilerMask(i);
    }
    EXPECT_EQ(mask, 0x7FE);
}

}  // namespace
