// Tests of the return-code texts and the encoding-rule names.
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/world.h"

namespace {

TEST(ReturnCodeText, FixedTexts) {
    struct Case {
        int32_t code;
        const char* text;
    };
    const Case cases[] = {
        {0, "Success"},
        {1, "User-provided output buffer is too small"},
        {6, "A bad argument, probably NULL, was passed"},
        {14, "Memory violation signal was trapped. [If you are linking with static /MD library, make sure you "
             "have added the line: '#define ONE_DLL 1' to the header file.]"},
        {20, "Returned by vyrinit() if the control table passed to it is NULL"},
        {54, "Error reading from decoder input file"},
        {61, "Error when closing iconv() tables"},
        {62, "Error when closing iconv() tables"},
        {64, "Error when opening iconv() tables"},
        {65, "Error when opening iconv() tables"},
        {109, "The nesting level of encoding of SET, SEQUENCE, SET OF, SEQUENCE OF or CHOICE exceeded the limit"},
        {147, "The Vyr socket memory manager or API function were unable to write to the socket due to an "
              "exceeded timeout"},
    };
    for (const Case& c : cases) {
        const char* text = vyrReturnCodeText(nullptr, c.code);
        ASSERT_NE(text, nullptr) << c.code;
        EXPECT_STREQ(text, c.text) << c.code;
    }
}

TEST(ReturnCodeText, CodesWithoutText) {
    for (int32_t code : {148, -1, int32_t(0xFFFFFFF0u), 95, 116, 118, 119, 124, 125, 126, 127, 128, 129})
        EXPECT_EQ(vyrReturnCodeText(nullptr, code), nullptr) << code;
}

TEST(ReturnCodeText, CodeSevenHasAText) {
    const char* text = vyrReturnCodeText(nullptr, 7);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::string(text).find("version"), std::string::npos);
}

TEST(ReturnCodeText, CodesNineAndTenFollowTheOperation) {
    VyrGlobal world{};
    world.operation = OP_DECODE;
    EXPECT_STREQ(vyrReturnCodeText(&world, 9),
                 "The PDU number that you specified does not match the tag found in the encoded data");
    EXPECT_STREQ(vyrReturnCodeText(&world, 10),
                 "Implementation limit exceeded.  For example, an integer value was too great");
    world.operation = OP_ENCODE;
    EXPECT_STREQ(vyrReturnCodeText(&world, 9), "Choice selector is out of range");
    EXPECT_EQ(std::string(vyrReturnCodeText(&world, 10)).rfind("OBJECT IDENTIFIER value conflicts", 0), 0u);
    world.operation = OP_COPY;
    EXPECT_STREQ(vyrReturnCodeText(&world, 9), "Choice selector is out of range");
    EXPECT_STREQ(vyrReturnCodeText(nullptr, 9),
                 "Encoder: Choice selector is out of range.  Decoder: The PDU number that you specified does not "
                 "match the tag found in the encoded data");
    EXPECT_EQ(std::string(vyrReturnCodeText(nullptr, 10)).rfind("Decoder: Implementation limit exceeded.  For "
                                                                "example, an integer value was too great.  "
                                                                "Encoder/Constraint checker: OBJECT IDENTIFIER",
                                                                0),
              0u);
}

TEST(EncodingRuleName, NamesInMessages) {
    const char* expected[] = {"BER", "PER", "PER", "DER", "ECN", "XER", "CXER", "CER", "EXER", "OER", "COER", "JSON"};
    for (int32_t id = 0; id < VYR_RULE_COUNT; ++id)
        EXPECT_STREQ(encoding_rule_name(id), expected[id]);
    EXPECT_EQ(encoding_rule_name(12), nullptr);
    EXPECT_EQ(encoding_rule_name(-1), nullptr);
}

} // namespace
